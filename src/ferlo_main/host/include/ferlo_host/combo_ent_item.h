#pragma once

#include <string>

#include "uilib/list.h"

namespace UiLib {
class CLabelUI;
}

namespace ferlo {

// One enterprise in the main window's enterprise drop-down: a single line of its name, cut with
// an ellipsis at 250 pixels and shown whole in the tooltip.
class ComboEntItem : public UiLib::CListContainerElementUI {
public:
    ComboEntItem(int ent_id, std::wstring name);

    int GetEntId() const { return ent_id_; }
    std::wstring GetEntName() const { return name_; }
    void SetEntName(const std::wstring& name);

    void DoInit() override;
    UiLib::CLabelUI* name_label() const { return label_; }

private:
    const int ent_id_;
    std::wstring name_;
    UiLib::CLabelUI* label_ = nullptr;
    bool initialised_ = false;
};

}  // namespace ferlo
