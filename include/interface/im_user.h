#pragma once

// The SDK bridge's user facade as the global data asks it: the one declaration, so every
// caller uses the bridge's slot order.
#include "interface/pub/iimuser.h"
