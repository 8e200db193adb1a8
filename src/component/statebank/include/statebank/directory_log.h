#pragma once

#include "interface/log_interface.h"

namespace statebank {

// The enterprise directory's objects all log under the manager's source file.
inline constexpr const wchar_t* kDirectorySource = L"src/component/statebank/enterprise_mgr_impl";

}  // namespace statebank

#define DIRECTORY_LOG(level, ...) \
    log_interface::instance()->write((level), statebank::kDirectorySource, __LINE__, __VA_ARGS__)
