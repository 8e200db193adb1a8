#include "framework_ui/ui_thread_only.h"

#include <uilib/dispatcher.h>

#include "interface/log_interface.h"

namespace qel::kx::utility {

bool on_ui_thread_only(const wchar_t* where) {
    if (UiLib::Dispatcher::IsMainThread()) return true;
    QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"%ls called off the UI thread", where);
    return false;
}

}  // namespace qel::kx::utility
