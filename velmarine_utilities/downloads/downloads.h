#pragma once

// Every public header of the downloads area, in dependency order.
#include "ServiceEndpoints.h"
