#pragma once

#include <string>

#include "phone_panels.h"
#include "uilib/container.h"

namespace qel::callpad {

class callpad_plugin;

// One party of the voice calls on the voice call page, 110 x 135: face, name and a state icon
// (0 calling, 2 talking, 3 ended).
class tilelayout_item : public UiLib::CVerticalLayoutUI {
public:
    static constexpr int width = 110;
    static constexpr int height = 135;

    explicit tilelayout_item(callpad_plugin& plugin) : plugin_(plugin) {}
    void DoInit() override;

    void set_info(const call_party& party) { party_ = party; }
    const std::wstring& get_id() const { return party_.user_id; }
    const std::wstring& get_name() const { return party_.name; }
    const std::wstring& get_number() const { return party_.number; }
    std::wstring get_number_normalised() const;
    int32_t get_state() const { return state_; }
    void set_state(int32_t state);
    void refresh();
    UiLib::CControlUI* get_round_head() { return FindControl(L"round_head"); }

private:
    callpad_plugin& plugin_;
    call_party party_;
    int32_t state_ = 0;
};

}  // namespace qel::callpad
