#pragma once

// The SDK's enterprise record as the bridge hands it on with its enterprise events (24179 carries
// the answer of an enterprise read in the payload's `shared1`); readers take it from here.
#include <parlo/service/result/enterprise_results.h>
