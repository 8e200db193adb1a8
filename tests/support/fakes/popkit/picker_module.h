#pragma once

#include <cwchar>

#include "interface/idll.h"
#include "interface/popkit_interface.h"

// A module object standing in for "idll.popkit.dll": it answers "ichoose_user_panel" with
// `panel` (one more reference per answer, which the asker releases) while `panel` is set.
class picker_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* name() override { return L"popkit.dll"; }
    const wchar_t* file_name() override { return L"popkit.dll"; }
    bool query_interface(void** out, const wchar_t* asked) override {
        if (!out || !panel || !asked || std::wcscmp(asked, qel::popkit::ichoose_user_panel::interface_name) != 0)
            return false;
        panel->add_ref();
        *out = panel;
        return true;
    }

    qel::popkit::ichoose_user_panel* panel = nullptr;
};
