#pragma once

#include <cstdint>
#include <framework_ui/duilib_tree_item_base.h>
#include <memory>
#include <string>

namespace qel::peoplepane {

// Row kinds of the contacts trees.
enum row_kind : int32_t {
    row_friend = 100,
    row_depart_tribe = 101,
    row_tribe = 102,
    row_my_device = 105,
    row_custom_service = 108,
};

// Presence values of the global data: 0 online, 1 busy, 2 away, 3 hidden and 4 offline (both
// drawn offline); devices 1 computer, 2 iOS, 4 Android.
inline bool drawn_offline(int32_t presence) {
    return presence == 3 || presence == 4;
}

// What a page hands to the row constructors.
struct tree_item_info {
    std::wstring id;  // user or tribe id; empty for the customer-service row
    std::wstring picture;
    std::wstring name;
    std::wstring note;
    int32_t kind = row_friend;
    int32_t presence = 0;
    int32_t device = 1;
    uint32_t ent_id = 0;
    std::wstring depart_id;
};

// The row's tag record: which contact it stands for.
struct tree_item_tag {
    std::wstring id;
    uint32_t ent_id = 0;
    std::wstring depart_id;
    int32_t kind = row_friend;
};

// The images of a friend's picture control for a presence and device: the foreground (the
// badge; left as it was when `keep_fore`) and the background (the picture, grey when offline).
struct picture_images {
    bool keep_fore = false;
    std::wstring fore;
    std::wstring back;
};
picture_images buddy_picture_images(const std::wstring& path, int32_t presence, int32_t device);

// A row of the contacts trees: a tree node built from a row template with a tag record. Child
// rows are placed at this row's indent.
class contact_row : public duilib_tree_item_base {
public:
    const tree_item_tag* tag() const { return tag_record<tree_item_tag>(); }
    void CalLocation(UiLib::CTreeNodeUI* node) override;

protected:
    // Tags the row, names it, builds `xml` with the class's `builder` and hides the node's own
    // folder button, item button and check box; false when the template gave no control.
    bool build(UiLib::CDialogBuilder& builder, const wchar_t* xml, UiLib::CPaintManagerUI* manager,
               const tree_item_info& info);
    // Row height 60 with the dotted line shown 10 wide.
    void use_contact_height();
};

// A row of the friends tree: a friend, the own devices or customer service.
class tree_buddy_item : public contact_row {
public:
    static std::unique_ptr<tree_buddy_item> create_buddy_row(const tree_item_info& info,
                                                             UiLib::CPaintManagerUI* manager);

    void draw_user_picture(const wchar_t* path, int32_t presence, int32_t device);
    // Draws and remembers the path.
    void set_row_picture(const wchar_t* path, int32_t presence, int32_t device);
    // Draws the remembered picture.
    void set_row_presence(int32_t presence, int32_t device);
    // Reloads a friend row's name, note and picture from the global data (kind 100 only).
    void refresh_row(int32_t kind, uint32_t user_id);
    // Asks the bridge for the user's record; the answer is EVT_GET_FRIEND_INFO_RESULT.
    static uint32_t request_friend_info(uint32_t user_id);

    // The texts the row shows (empty without the control).
    std::wstring shown_name() const;
    std::wstring shown_note() const;
    std::wstring picture_path() const;
};

// A row of the tribes tree: a group (folder) row or a tribe row.
class tree_tribe_item : public contact_row {
public:
    static std::unique_ptr<tree_tribe_item> create_group_row(const wchar_t* caption,
                                                             UiLib::CPaintManagerUI* manager);
    static std::unique_ptr<tree_tribe_item> create_tribe_row(const tree_item_info& info,
                                                             UiLib::CPaintManagerUI* manager);
    // A tribe row made with this group row's paint manager and added as its first or last child;
    // null when it cannot be built.
    tree_tribe_item* add_child_row(const tree_item_info& info, bool at_top);

    bool is_group_row() const { return group_; }
    void set_tribe_picture(const wchar_t* path);
    void set_tribe_name(const wchar_t* text);
    // The tribe type's tag (inner, whole enterprise, department), from the tribe cache.
    void show_tribe_tag(uint32_t tribe_id);

private:
    bool group_ = false;
    // The paint manager the row was made with (its children are made with it).
    UiLib::CPaintManagerUI* manager_ = nullptr;
};

}  // namespace qel::peoplepane
