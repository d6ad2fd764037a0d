/*
 * Defines productCount() as the constant 2, which catalogueSize() returns too.
 */
#include "protocol/Products.h"

int productCount() { return 2; }
