#pragma once

// Marks what the browser-engine layer exports; everything else stays hidden.
#define QELCEF_API __attribute__((visibility("default")))
