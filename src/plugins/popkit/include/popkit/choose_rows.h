#pragma once

#include <cstdint>
#include <string>

#include "popkit/choose_records.h"
#include "popkit/choose_tree_controls.h"
#include "popkit/notify_hook.h"

namespace UiLib {
class CLabelUI;
}  // namespace UiLib

namespace qel::popkit {

class ChooseUserDlgBase;
class department_tree;
struct department_node;

// A user row of a source tree (its phone layout shows a tag for the user-id or the mobile entry).
// A click on the row toggles its check box; the picker handles the tick. An enterprise tree binds
// one to the member rows it shows in turn (`show_user`).
class choose_tree_user_item : public CTreeNodeExUI {
public:
    void init_user_row(const std::wstring& id, const std::wstring& name, const std::wstring& face,
                       bool phone_layout, bool mobile);
    // Shows `record`'s name, id (not in the phone layout) and face (none when it has none).
    void show_user(const choose_user_info& record);
    // A face announced for the row's user; an empty path changes nothing.
    void set_face(const std::wstring& path);
    bool is_mobile() const { return mobile_; }
    void DoInit() override;

private:
    void show_face(const std::wstring& path);

    bool mobile_ = false;
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CLabelUI* id_ = nullptr;
    std::wstring face_;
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

// What a department row sends its window when its tick was refused past the maximum (the
// picker shows why).
inline constexpr const wchar_t* kTickRefusedNotice = L"tickrefused";

// A department row of an enterprise tree, bound to the department it shows (`show`): a click on
// its check box ticks or unticks everything below it (`check_all`), its folder opens it (loading
// its departments and members at the first opening).
class choose_dep_item : public CTreeNodeExUI {
public:
    void init_dep_row();
    void DoInit() override;
    void show(department_tree& tree, department_node& department);

    void load_children();
    void check_all();
    bool children_loaded() const;
    const std::wstring& depart_id() const;

private:
    department_tree* tree_ = nullptr;
    department_node* department_ = nullptr;
    notify_hook hooks_;
};

}  // namespace qel::popkit
