#include "svcbridge/facades.h"

#include <cwchar>

#include "svcbridge/parlo_auth_impl.h"
#include "svcbridge/parlo_authority_impl.h"
#include "svcbridge/parlo_biz_notify_impl.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_im_impl.h"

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
    if (std::wcscmp(name, IImIm::interface_name) == 0) {
        *out = static_cast<IImIm*>(&imFacade());
        return true;
    }
    return false;
}

}  // namespace qel::pub
