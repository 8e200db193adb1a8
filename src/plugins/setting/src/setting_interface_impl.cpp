#include "setting/setting_interface_impl.h"

#include "setting/dlg_setting.h"

namespace qel::setting {

uint32_t setting_interface_impl::show_setting(UiLib::HWND parent, int32_t page) {
    return dlg_setting::show(parent, page);
}

void setting_interface_impl::refresh_new_version_tip() {
    dlg_setting::refresh_new_version_tip();
}

}  // namespace qel::setting
