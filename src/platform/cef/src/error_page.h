#pragma once

#include <QString>

namespace qelcef::detail {

// The page shown in place of one that failed to load: "页面加载失败" and a "刷新" link that goes
// back and then to the referrer.
QString error_page_html();

}  // namespace qelcef::detail
