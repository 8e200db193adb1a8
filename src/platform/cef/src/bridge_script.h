#pragma once

#include <QString>
#include <string>
#include <vector>

namespace qelcef::detail {

// The script put into every frame of a page when its document is created: in frames of the
// service hosts it makes window.external with one function per name; elsewhere it does nothing.
QString bridge_script(const std::wstring& token, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& hosts);

// A script whose value tells a result from a throw: [true, value] (objects and functions as
// null) or [false] when the script threw.
QString value_probe(const std::wstring& script);

}  // namespace qelcef::detail
