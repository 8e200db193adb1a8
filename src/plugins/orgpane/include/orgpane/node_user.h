#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

#include "orgpane/directory_row.h"

namespace UiLib {
class CLabelUI;
struct EventArgs;
}  // namespace UiLib

namespace qel::orgpane {

class member_rows;

// The avatar's two images for a presence: the mark in the lower right corner (empty when there
// is none) and the picture, grey unless the member counts as online (presence 0, 1 or 2,
// or 3 for the signed-in user). `width` and `height` are the avatar's size. Written over what
// `images` held, in its buffers: a presence change of a large department's rows then allocates
// no text.
struct avatar_images {
    std::wstring fore;
    std::wstring back;
};
void member_avatar_images(avatar_images& images, const std::wstring& path, int32_t presence, int32_t device,
                          bool own, int width, int height);

// A member row of the directory tree, below an enterprise or a department row: avatar with its
// presence mark, name and, below it, the position in that department or the user's signature.
// The tree reaches it through its index of member rows for presence, pictures and user changes.
class CNodeUserItemUI : public directory_row {
public:
    static constexpr child_kind kind = child_kind::member;

    CNodeUserItemUI(uint32_t ent_id, std::wstring depart_id, uint32_t user_id, const std::wstring& name,
                    const std::wstring& position);
    ~CNodeUserItemUI() override;

    void DoInit() override;
    // Placed in view, the row shows the presence and picture that changed while it lay out of it.
    void SetPos(UiLib::RECT rc) override;
    // The member's name and the name label's text (this hides the control-name setter); null
    // changes nothing.
    void SetName(const wchar_t* name);
    void SetStatus(int32_t presence, int32_t device);
    void SetHeadImage(const wchar_t* path);

    uint32_t ent_id() const { return ent_id_; }
    const std::wstring& depart_id() const { return depart_id_; }
    uint32_t user_id() const { return user_id_; }
    const std::wstring& name() const { return name_; }
    const std::wstring& head_image() const { return head_image_; }
    int32_t presence() const { return presence_; }
    UiLib::CLabelUI* name_label() const { return name_label_; }
    UiLib::CLabelUI* second_label() const { return second_label_; }

    // The user events the tree hands to the user's rows.
    void OnEventGetMemInfoChg(UiLib::EventArgs& args);
    void OnContactInfoChanged(UiLib::EventArgs& args);
    void OnMyInfoChanged(UiLib::EventArgs& args);

    // The tree's index of member rows enters and drops the row.
    void join_index(member_rows* index) { index_ = index; }
    void leave_index() { index_ = nullptr; }

private:
    void InitInfo();
    // Reloads the signature (unless positions are shown) and the picture from a user record.
    void show_user_record(uint32_t user_id, bool ask_service);
    // The row's second line (a position or a signature), whole in the row's tooltip when cut.
    void show_second_line(const std::wstring& text);
    // The picture of `head_image_`, grey or marked as the presence on the device says.
    void show_avatar();
    // Shows the avatar now when the row's parts are laid out; a row out of view (its parts wait
    // for its next placement in view) shows it then: a presence change of a department of
    // thousands builds the images of the few rows in view only.
    void avatar_changed();

    uint32_t ent_id_;
    std::wstring depart_id_;
    uint32_t user_id_;
    std::wstring name_;
    std::wstring head_image_;
    int32_t presence_ = 4;
    bool avatar_waits_ = false;  // presence or picture changed while out of view
    int32_t device_ = 1;
    UiLib::CLabelUI* name_label_ = nullptr;
    UiLib::CLabelUI* second_label_ = nullptr;
    member_rows* index_ = nullptr;
};

}  // namespace qel::orgpane
