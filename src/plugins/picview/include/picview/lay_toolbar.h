#pragma once

#include <uilib/container.h>
#include <uilib/notify.h>

namespace qel::picview {

class viewer_host;

// The viewer's toolbar: a drag handle for the window (not while it is maximized), and the place
// where the rotate button's tooltip is brought up to date when the mouse comes onto it.
class CLayToolbarUI : public UiLib::CHorizontalLayoutUI {
public:
    void set_host(viewer_host* host) { host_ = host; }
    void DoEvent(UiLib::TEventUI& event) override;

private:
    viewer_host* host_ = nullptr;
    UiLib::POINT grip_;
    bool pressed_ = false;
};

}  // namespace qel::picview
