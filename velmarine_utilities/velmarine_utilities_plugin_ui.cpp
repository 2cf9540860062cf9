#include "velmarine_utilities.h"

// The plugin_ui classes, compiled together in one unit.
#include "plugin_ui/PresetBrowser.cpp"
#include "plugin_ui/PresetList.cpp"
#include "plugin_ui/PresetFilterComponent.cpp"
#include "plugin_ui/FavouritesList.cpp"
#include "plugin_ui/TransientDetector.cpp"
