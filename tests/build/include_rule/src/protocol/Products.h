/*
 * Declares productCount() and includes nothing itself; Catalogue.h includes it.
 */
#pragma once

int productCount();
