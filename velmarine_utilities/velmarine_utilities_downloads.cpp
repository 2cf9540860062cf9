#include "velmarine_utilities.h"

// The downloads classes, compiled together in one unit.
#include "downloads/ServiceEndpoints.cpp"
