/*
 * Declares xmlDepth() and includes nothing itself; Prompts.h includes it.
 */
#pragma once

int xmlDepth();
