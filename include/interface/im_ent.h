#pragma once

// The SDK bridge's enterprise facade as the global data asks it: the one declaration, so every
// caller uses the bridge's slot order.
#include "interface/pub/iiment.h"
