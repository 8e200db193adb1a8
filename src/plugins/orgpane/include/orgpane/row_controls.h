#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

namespace UiLib {
class CButtonUI;
class CGifAnimUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::orgpane {

struct department_node;

// The avatar's two images for a presence: the mark in the lower right corner (empty when there
// is none) and the picture, grey unless the member counts as online (presence 0, 1 or 2,
// or 3 for the signed-in user). `width` and `height` are the avatar's size. Written over what
// `images` held, in its buffers: a presence change of the rows in view then allocates no text.
struct avatar_images {
    std::wstring fore;
    std::wstring back;
};
void member_avatar_images(avatar_images& images, const std::wstring& path, int32_t presence, int32_t device,
                          bool own, int width, int height);

// The controls the directory's row source shows its rows in, one per row in view: each is bound
// to whichever row of its kind comes into view. Their clicks and folder buttons reach the tree.

// An enterprise: its mark, name, a loading animation or a warning while its data is fetched,
// the folder button at the end once loaded.
class enterprise_row : public UiLib::CTreeNodeUI {
public:
    enum load_state : int32_t { state_loading = 0, state_failed = 1, state_loaded = 3 };

    enterprise_row();
    void show(const std::wstring& name, int32_t state, bool highlight, bool expanded);

    std::wstring name() const;
    UiLib::CGifAnimUI* loading() const { return loading_; }
    UiLib::CButtonUI* warning() const { return warning_; }

private:
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CGifAnimUI* loading_ = nullptr;
    UiLib::CButtonUI* warning_ = nullptr;
};

// A department: "name (count)" with its folder button.
class department_row : public UiLib::CTreeNodeUI {
public:
    department_row();
    void show(const department_node& department);
};

// What a member row shows; read from the directory and the user's records when it is bound.
struct member_look {
    uint32_t user_id = 0;
    const std::wstring* name = nullptr;
    const std::wstring* second_line = nullptr;
    const std::wstring* face = nullptr;
    int32_t presence = 4;
    int32_t device = 1;
    // Its place below the enterprise: the indent's width.
    int indent = 0;
};

// A member: avatar with its presence mark, name and, below it, the position in that department
// or the user's signature (whole in the row's tooltip).
class member_row : public UiLib::CTreeNodeUI {
public:
    member_row();
    void show(const member_look& look);

    uint32_t user_id() const { return user_id_; }
    const std::wstring& head_image() const { return head_image_; }
    int32_t presence() const { return presence_; }
    UiLib::CLabelUI* name_label() const { return name_label_; }
    UiLib::CLabelUI* second_label() const { return second_label_; }

private:
    uint32_t user_id_ = 0;
    std::wstring head_image_;
    int32_t presence_ = 4;
    UiLib::CLabelUI* name_label_ = nullptr;
    UiLib::CLabelUI* second_label_ = nullptr;
};

}  // namespace qel::orgpane
