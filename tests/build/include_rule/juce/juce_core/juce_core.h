/*
 * Declares one function; juce_graphics.h includes this header for its own includers.
 */
#pragma once

int juceCore();
