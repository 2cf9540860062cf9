#include "velmarine_utilities.h"

// The foundation classes, compiled together in one unit.
#include "foundation/FontAwesome.cpp"
#include "foundation/ProcessHelpers.cpp"
#include "foundation/ShapeButtons.cpp"
#include "foundation/SpinningWaitComponent.cpp"
#include "foundation/WindowHelpers.cpp"
#include "foundation/TaskRunner.cpp"
#include "foundation/TaskList.cpp"
#include "foundation/WorkerThreads.cpp"
#include "foundation/ValueHelpers.cpp"
#include "foundation/FileWatcher.cpp"
#include "foundation/GlobalSettings.cpp"
