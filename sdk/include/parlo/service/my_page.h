#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/config_results.h"

namespace parlo::service {

// The application list of the user's my page.
class PARLO_API MyPage {
public:
    MyPage() = default;
    MyPage(const MyPage&) = default;
    MyPage(MyPage&&) = default;
    MyPage& operator=(const MyPage&);
    MyPage& operator=(MyPage&&);

    static std::uint32_t GetGroupAppList(const std::wstring& sid,
                                         result::ResultCallback<result::GroupAppResult> callback);
};

}  // namespace parlo::service
