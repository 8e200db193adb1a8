#pragma once

#include "rpc_namespaces.h"

// Short name for the group schema's namespace in tests.
namespace pro::ferlo::vod::cross::client::group::service {}

namespace group = pro::ferlo::vod::cross::client::group::service;
