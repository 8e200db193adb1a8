#pragma once

#include "rpc_namespaces.h"

// Short name for the enterprise schema's namespace in tests.
namespace pro::ferlo::vod::cross::client::enter::service {}

namespace enter = pro::ferlo::vod::cross::client::enter::service;
