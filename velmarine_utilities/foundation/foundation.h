#pragma once

// Every public header of the foundation area, in dependency order.
#include "ProcessHelpers.h"
#include "WindowHelpers.h"
