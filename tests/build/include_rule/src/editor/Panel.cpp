/*
 * Defines panelWidth() as the constant 4, including only its own header.
 */
#include "editor/Panel.h"

int panelWidth() { return 4; }
