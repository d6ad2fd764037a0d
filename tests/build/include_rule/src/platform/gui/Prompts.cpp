/*
 * Defines promptCount() as the constant 3, including only its own header.
 */
#include "platform/gui/Prompts.h"

int promptCount() { return 3; }
