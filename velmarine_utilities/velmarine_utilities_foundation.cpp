#include "velmarine_utilities.h"

// The foundation classes, compiled together in one unit.
#include "foundation/ProcessHelpers.cpp"
#include "foundation/WindowHelpers.cpp"
#include "foundation/TaskRunner.cpp"
#include "foundation/TaskList.cpp"
#include "foundation/WorkerThreads.cpp"
#include "foundation/ValueHelpers.cpp"
#include "foundation/FileWatcher.cpp"
#include "foundation/GlobalSettings.cpp"
