#pragma once

// Every public header of the plugin_ui area, in dependency order.
#include "SkinGeometry.h"
#include "SkinTypefaces.h"
#include "KnobOutlines.h"
