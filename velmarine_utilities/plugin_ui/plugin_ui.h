#pragma once

// Every public header of the plugin_ui area, in dependency order.
#include "SkinColourIds.h"
#include "SkinProperties.h"
#include "SkinHelpers.h"
#include "XYComponent.h"
#include "SkinFrame.h"
#include "SkinGeometry.h"
#include "SkinTypefaces.h"
#include "KnobOutlines.h"
