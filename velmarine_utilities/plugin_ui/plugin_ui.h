#pragma once

// Every public header of the plugin_ui area, in dependency order.
#include "SkinColourIds.h"
#include "SkinProperties.h"
#include "SkinHelpers.h"
#include "XYComponent.h"
#include "SkinFrame.h"
#include "BigRedLookAndFeel.h"
#include "SkinGeometry.h"
#include "SkinFonts.h"
#include "KnobOutlines.h"
#include "SkinDrawing.h"
#include "BassLookAndFeel.h"
#include "Bass2LookAndFeel.h"
#include "Bass3LookAndFeel.h"
#include "DigitalLookAndFeel.h"
#include "DDBassLookAndFeel.h"
#include "DDBassColourVariants.h"
