#pragma once

// Marks what the SDK library exports; everything else stays hidden.
#define PARLO_API __attribute__((visibility("default")))
