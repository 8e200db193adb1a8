#pragma once

// Marks what the toolkit library exports; everything else stays hidden.
#define UILIB_API __attribute__((visibility("default")))
