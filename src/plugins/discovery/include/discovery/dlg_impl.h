#pragma once

#include <cstdint>
#include <memory>
#include <uilib/virtual_window.h>

namespace qel::discovery {

class web_ctrl;

// The discovery tab's panel (skin "discovery.xml"): its page host in the container "web_ctrl".
class dlg_impl : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_impl() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    void load_workdesk(uint32_t ent_id);
    web_ctrl* page() const { return page_.get(); }

private:
    std::shared_ptr<web_ctrl> page_;
};

}  // namespace qel::discovery
