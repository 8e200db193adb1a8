#pragma once

#include <cstdint>
#include <string>

#include "popkit/choose_tree_controls.h"
#include "popkit/notify_hook.h"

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
    uint32_t ent_id() const { return ent_id_; }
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

}  // namespace qel::popkit
