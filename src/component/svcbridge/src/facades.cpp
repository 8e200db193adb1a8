#include "svcbridge/facades.h"

#include <cwchar>

#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_im_impl.h"

namespace qel::pub {

bool FindFacade(void** out, const wchar_t* name) {
    if (!out || !name) return false;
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
