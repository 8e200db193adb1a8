#pragma once

#include "interface/host_plugin_interfaces.h"

namespace qel::message {

class dlg_msg_contain;

// "imessage_interface": the message centre's operations for the host and the dialogs, carried to
// the container. One object per plug-in; release does nothing.
class message_impl : public imessage_interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    void ShowNotice(const wchar_t* biz_type_code) override;
    void RefreshSub(const wchar_t* group_code) override;
    bool IsSelectItem(const wchar_t* item_id) override;
    void RefreshCurrent() override;
    void Reserved15(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}

    void set_container(dlg_msg_contain* container) { container_ = container; }

private:
    dlg_msg_contain* container_ = nullptr;
};

}  // namespace qel::message
