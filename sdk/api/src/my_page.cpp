// The my-page facade: the applications offered on the user's own page.

#include "parlo/service/my_page.h"

#include "parlo_clients/my_page.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

MyPage& MyPage::operator=(const MyPage&) = default;
MyPage& MyPage::operator=(MyPage&&) = default;

std::uint32_t MyPage::GetGroupAppList(const std::wstring& sid,
                                      result::ResultCallback<result::GroupAppResult> callback) {
    return manager::serviceCenterMgr.doService<myPage::GetGroupAppList>(callback, common::Utils::toUTF8(sid));
}

}  // namespace parlo::service
