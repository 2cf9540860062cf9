#include "velmarine_utilities.h"

// The foundation classes, compiled together in one unit.
#include "foundation/FileSystemWatcher.cpp"
#include "foundation/FontAwesome.cpp"
#include "foundation/NewLineParser.cpp"
#include "foundation/ProcessHelpers.cpp"
#include "foundation/RealTimeAsyncUpdater.cpp"
#include "foundation/ShapeButtons.cpp"
#include "foundation/SpinningWaitComponent.cpp"
#include "foundation/WindowHelpers.cpp"
