#pragma once

#include <cstdint>
#include <string>
#include <uilib/event_center.h>
#include <uilib/list.h>

#include "popkit/choose_tree_controls.h"
#include "popkit/notify_hook.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::popkit {

class ChooseUserDlgBase;

// A user row of a source tree (its phone layout shows a tag for the user-id or the mobile entry).
// A click on the row toggles its check box; the picker handles the tick.
class choose_tree_user_item : public CTreeNodeExUI {
public:
    void init_user_row(const std::wstring& id, const std::wstring& name, const std::wstring& face,
                       bool phone_layout, bool mobile);
    void set_face(const std::wstring& path);
    bool is_mobile() const { return mobile_; }
    void DoInit() override;

private:
    void toggle();

    bool mobile_ = false;
    notify_hook hooks_;
};

// A tribe row of the share-link picker.
class choose_tree_tribe_item : public CTreeNodeExUI {
public:
    void init_tribe_row(const std::wstring& id, const std::wstring& name);
    void DoInit() override;

private:
    notify_hook hooks_;
};

// A department row of an enterprise tree: its sub-departments and members are loaded at its first
// expansion (or first tick); a tick of its check box ticks or unticks everything below it.
class choose_dep_item : public CTreeNodeExUI {
public:
    void init_dep_row(ChooseUserDlgBase* picker, uint32_t ent_id, const std::wstring& depart_id,
                      int32_t order);
    void DoInit() override;

    void load_children();
    void check_all();
    bool children_loaded() const { return children_loaded_; }
    int32_t order() const { return order_; }
    const std::wstring& depart_id() const { return depart_id_; }

private:
    // Shows ticked when every member below is fixed, partial when some are.
    void show_fixed_members();

    uint32_t ent_id_ = static_cast<uint32_t>(-1);
    int32_t order_ = -1;
    std::wstring depart_id_;
    bool children_loaded_ = false;
    bool toggle_ = false;
    ChooseUserDlgBase* picker_ = nullptr;
    notify_hook hooks_;
};

// Binding states of a mobile entry.
enum binding_state : int32_t { binding_fetching = 0, binding_fetched = 1, binding_failed = 2 };

// A row of the chosen list (skin "popkit\choose_list_item.xml"), its parts made when it first lies
// in the list's view: hundreds of chosen rows make only the parts of those seen. A mobile entry that listens for
// the user's binding shows "fetching", then the bound mobile, none, or a retry button.
class choose_list_item : public UiLib::CListContainerElementUI {
public:
    choose_list_item(std::wstring name, std::wstring id, std::wstring face, std::wstring value, int32_t type);
    ~choose_list_item() override;

    void DoInit() override;
    void SetPos(UiLib::RECT rc) override;
    void set_listen(bool listen) { listen_ = listen; }
    void show_delete(bool show);
    void set_state(int32_t state);

    // The shown id (cut), and the entry's full key that identifies it (the user id of a mobile
    // entry).
    const std::wstring& get_id() const { return id_; }
    const std::wstring& get_key() const { return value_; }
    const std::wstring& get_name() const { return name_; }
    // A mobile entry's fetched mobile (empty: none); starts as the key.
    const std::wstring& get_mobile() const { return mobile_; }
    int32_t get_type() const { return type_; }
    int32_t get_state() const { return state_; }

private:
    void on_binding(UiLib::EventArgs& args, bool succeeded);
    // Builds the parts from the skin once; false when the skin lacks one.
    bool make_parts();
    // The parts show the entry and its binding state.
    void show_values();

    std::wstring name_;
    std::wstring id_;
    std::wstring face_;
    std::wstring value_;
    int32_t type_;
    std::wstring mobile_;
    bool listen_ = false;
    bool show_delete_ = true;
    int32_t state_ = binding_fetching;
    UiLib::CButtonUI* face_button_ = nullptr;
    UiLib::CButtonUI* delete_button_ = nullptr;
    UiLib::CLabelUI* name_label_ = nullptr;
    UiLib::CLabelUI* id_label_ = nullptr;
    UiLib::CButtonUI* error_button_ = nullptr;
    UiLib::EventHandler on_success_;
    UiLib::EventHandler on_failure_;
};

}  // namespace qel::popkit
