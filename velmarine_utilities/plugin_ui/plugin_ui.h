#pragma once

// Every public header of the plugin_ui area, in dependency order.
#include "SkinColourIds.h"
#include "SkinProperties.h"
#include "SkinHelpers.h"
#include "XYComponent.h"
#include "SkinFrame.h"
#include "BigRedLookAndFeel.h"
#include "JunoLookAndFeel.h"
#include "MoogLookAndFeel.h"
