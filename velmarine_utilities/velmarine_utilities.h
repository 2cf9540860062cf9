/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 velmarine_utilities
  vendor:             Velmarine
  name:               Velmarine utilities
  description:        Foundation helpers, the account and downloads model with its panel, and the plug-in interface kit.
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       juce_gui_extra juce_audio_utils juce_dsp
  linuxPackages:      libcurl

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define VELMARINE_UTILITIES_H_INCLUDED

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "foundation/foundation.h"
#include "downloads/downloads.h"
#include "plugin_ui/plugin_ui.h"
