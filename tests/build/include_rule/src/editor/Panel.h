/*
 * Declares panelWidth(), which Reaches.h under platform also brings in.
 */
#pragma once

int panelWidth();
