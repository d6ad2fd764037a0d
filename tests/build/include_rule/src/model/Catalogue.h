/*
 * Declares catalogueSize() and passes the protocol's Products.h on to includers.
 */
#pragma once

#include "protocol/Products.h"

int catalogueSize();
