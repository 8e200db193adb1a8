#pragma once

// The SDK bridge's group facade, as the global data and the plug-ins reach it.
#include "interface/pub/iimgroup.h"
