#pragma once

// Every public header of the foundation area, in dependency order.
#include "FileSystemWatcher.h"
#include "FontAwesome.h"
#include "NewLineParser.h"
#include "ProcessHelpers.h"
#include "RealTimeAsyncUpdater.h"
#include "ShapeButtons.h"
#include "SpinningWaitComponent.h"
#include "WindowHelpers.h"
#include "TaskHandle.h"
#include "TaskRunner.h"
#include "TaskList.h"
#include "WorkerThreads.h"
#include "ValueHelpers.h"
#include "LambdaListeners.h"
#include "FileWatcher.h"
#include "GlobalSettings.h"
