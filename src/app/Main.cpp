#include "app/MainApp.h"

START_JUCE_APPLICATION (MainApp)
