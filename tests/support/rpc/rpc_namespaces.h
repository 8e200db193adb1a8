#pragma once

// Short names for the schema's namespaces in tests.
namespace pro::ferlo::cross::shared::service {}
namespace pro::ferlo::aas::cross::client::authentication::service {}
namespace pro::ferlo::aas::cross::client::authority::service {}
namespace pro::ferlo::aas::cross::client::authorization::service {}
namespace pro::ferlo::sys::cross::client::config::service {}
namespace pro::ferlo::nq::cross::client::notification::service {}
namespace pro::ferlo::operation::cross::server::basic::service {}
namespace pro::ferlo::vod::cross::client::user::service {}
namespace pro::ferlo::vod::cross::client::friends::service {}

namespace shared = pro::ferlo::cross::shared::service;
namespace auth = pro::ferlo::aas::cross::client::authentication::service;
namespace authority = pro::ferlo::aas::cross::client::authority::service;
namespace authorization = pro::ferlo::aas::cross::client::authorization::service;
namespace config = pro::ferlo::sys::cross::client::config::service;
namespace notification = pro::ferlo::nq::cross::client::notification::service;
namespace mypage = pro::ferlo::operation::cross::server::basic::service;
namespace user = pro::ferlo::vod::cross::client::user::service;
namespace friends = pro::ferlo::vod::cross::client::friends::service;
