#pragma once

// Every public header of the plugin_ui area, in dependency order.
#include "PresetBrowser.h"
#include "FavouritesList.h"
#include "TransientDetector.h"
