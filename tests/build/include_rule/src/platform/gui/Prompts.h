/*
 * Declares promptCount() and passes on SafeXml.h and the juce_gui_basics module header.
 */
#pragma once

#include "platform/SafeXml.h"
#include <juce_gui_basics/juce_gui_basics.h>

int promptCount();
