/*
 * Returns productCount() unchanged; its declaration arrives through Catalogue.h, which includes
 * Products.h.
 */
#include "model/Catalogue.h"

int catalogueSize() { return productCount(); }
