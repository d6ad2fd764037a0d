#pragma once

// A header of platform that reaches the editor above it; no source of platform includes it.
#include "editor/Panel.h"
