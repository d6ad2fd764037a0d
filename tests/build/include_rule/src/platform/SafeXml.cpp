/*
 * Defines xmlDepth() as the constant 1, including only its own header.
 */
#include "platform/SafeXml.h"

int xmlDepth() { return 1; }
