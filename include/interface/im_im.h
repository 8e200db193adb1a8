#pragma once

// The SDK bridge's message facade, as the global data and every plug-in call it.
#include "interface/pub/iim_im.h"
