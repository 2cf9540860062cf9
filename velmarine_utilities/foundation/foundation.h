#pragma once

// Every public header of the foundation area, in dependency order.
#include "TaskHandle.h"
#include "TaskRunner.h"
#include "TaskList.h"
#include "ProcessHelpers.h"
#include "WindowHelpers.h"
