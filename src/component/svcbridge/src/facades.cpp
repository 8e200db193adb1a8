#include "svcbridge/facades.h"

#include <cwchar>

#include "svcbridge/parlo_auth_impl.h"
#include "svcbridge/parlo_authority_impl.h"
#include "svcbridge/parlo_biz_notify_impl.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_ent_impl.h"
#include "svcbridge/parlo_friend_impl.h"
#include "svcbridge/parlo_group_impl.h"
#include "svcbridge/parlo_helper_impl.h"
#include "svcbridge/parlo_im_impl.h"
#include "svcbridge/parlo_search_engine_impl.h"
#include "svcbridge/parlo_session_impl.h"
#include "svcbridge/parlo_status_impl.h"
#include "svcbridge/parlo_user_impl.h"

namespace qel::pub {

bool FindFacade(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wcscmp(name, IImAuth::interface_name) == 0) {
        *out = static_cast<IImAuth*>(&authFacade());
        return true;
    }
    if (std::wcscmp(name, IImAuthority::interface_name) == 0) {
        *out = static_cast<IImAuthority*>(&authorityFacade());
        return true;
    }
    if (std::wcscmp(name, IImBizNotify::interface_name) == 0) {
        *out = static_cast<IImBizNotify*>(&bizNotifyFacade());
        return true;
    }
    if (std::wcscmp(name, IConfig::interface_name) == 0) {
        *out = static_cast<IConfig*>(&configFacade());
        return true;
    }
    if (std::wcscmp(name, IHelper::interface_name) == 0) {
        *out = static_cast<IHelper*>(&helperFacade());
        return true;
    }
    if (std::wcscmp(name, IPubSession::interface_name) == 0) {
        *out = static_cast<IPubSession*>(&sessionFacade());
        return true;
    }
    if (std::wcscmp(name, IPubStatus::interface_name) == 0) {
        *out = static_cast<IPubStatus*>(&statusFacade());
        return true;
    }
    if (std::wcscmp(name, IImIm::interface_name) == 0) {
        *out = static_cast<IImIm*>(&imFacade());
        return true;
    }
    if (std::wcscmp(name, IImEnt::interface_name) == 0) {
        *out = static_cast<IImEnt*>(&entFacade());
        return true;
    }
    if (std::wcscmp(name, IImGroup::interface_name) == 0) {
        *out = static_cast<IImGroup*>(&groupFacade());
        return true;
    }
    if (std::wcscmp(name, IImUser::interface_name) == 0) {
        *out = static_cast<IImUser*>(&userFacade());
        return true;
    }
    if (std::wcscmp(name, IImFriend::interface_name) == 0) {
        *out = static_cast<IImFriend*>(&friendFacade());
        return true;
    }
    if (std::wcscmp(name, IImSearchEngine::interface_name) == 0) {
        *out = static_cast<IImSearchEngine*>(&searchEngineFacade());
        return true;
    }
    return false;
}

}  // namespace qel::pub
