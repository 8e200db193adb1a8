#pragma once

// Marks what the browser control library exports; everything else stays hidden.
#define QEL_BROWSER_API __attribute__((visibility("default")))
