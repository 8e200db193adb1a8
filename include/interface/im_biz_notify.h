#pragma once

// The notification centre reaches the bridge's business-notice facade through this name; the
// facade is declared once, with the bridge's other facades.
#include "interface/pub/iim_biz_notify.h"
