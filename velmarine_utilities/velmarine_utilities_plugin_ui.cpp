#include "velmarine_utilities.h"

// The plugin_ui classes, compiled together in one unit.
#include "plugin_ui/SkinProperties.cpp"
#include "plugin_ui/SkinHelpers.cpp"
#include "plugin_ui/XYComponent.cpp"
#include "plugin_ui/SkinFrame.cpp"
#include "plugin_ui/BigRedLookAndFeel.cpp"
#include "plugin_ui/JunoLookAndFeel.cpp"
#include "plugin_ui/MoogLookAndFeel.cpp"
