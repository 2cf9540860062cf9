#include "velmarine_utilities.h"

// The plugin_ui classes, compiled together in one unit.
