#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/list.h>

#include "popkit/choose_records.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::popkit {

// Binding states of a mobile entry.
enum binding_state : int32_t { binding_fetching = 0, binding_fetched = 1, binding_failed = 2 };

// One entry of the picker's chosen list as data: the list shows it while it lies in view.
struct chosen_entry {
    // The record the entry was chosen from (the ticked row's own), whose name, shown id (cut) and
    // face the list shows.
    std::shared_ptr<const choose_user_info> record;
    // The entry's full key that identifies it (the user id of a mobile entry): the record's own.
    const std::wstring& key() const { return record->value; }
    int32_t type = 0;
    // A mobile entry's fetched mobile (empty: none); starts as the key.
    std::wstring mobile;
    // A mobile entry of phone mode that waits for its user's binding answer.
    bool listens = false;
    bool removable = true;
    int32_t state = binding_fetching;
};

// The row control of the chosen list (skin "popkit\choose_list_item.xml"): face, name, id (or
// the bound mobile: "fetching", the mobile, none, or a retry button) and the delete button of the
// entry it shows. The list hands it from entry to entry as it scrolls.
class choose_list_item : public UiLib::CListContainerElementUI {
public:
    static constexpr int row_height = kPickerRowHeight;

    void DoInit() override;
    // Shows `entry`; the parts are built from the skin at the first entry shown.
    void show(const chosen_entry& entry);

private:
    // Builds the parts from the skin once; false when the skin lacks one.
    bool make_parts();

    UiLib::CButtonUI* face_button_ = nullptr;
    UiLib::CButtonUI* delete_button_ = nullptr;
    UiLib::CLabelUI* name_label_ = nullptr;
    UiLib::CLabelUI* id_label_ = nullptr;
    UiLib::CButtonUI* error_button_ = nullptr;
    UiLib::DWORD name_color_ = 0;
};

}  // namespace qel::popkit
