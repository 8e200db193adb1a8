#pragma once

// Short names for the schema's namespaces in tests.
namespace pro::ferlo::cross::shared::service {}
namespace pro::ferlo::vod::cross::client::group::service {}

namespace shared = pro::ferlo::cross::shared::service;
namespace group = pro::ferlo::vod::cross::client::group::service;
