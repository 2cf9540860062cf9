#pragma once

// Every public header of the foundation area, in dependency order.
#include "ProcessHelpers.h"
#include "WindowHelpers.h"
#include "TaskHandle.h"
#include "TaskRunner.h"
#include "TaskList.h"
#include "WorkerThreads.h"
#include "ValueHelpers.h"
#include "LambdaListeners.h"
#include "FileWatcher.h"
#include "GlobalSettings.h"
