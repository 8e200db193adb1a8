/*
 * Shows a member as a tile with a round picture, a presence badge and a name below, and keeps a
 * layout of such tiles in order. Presence takes one path: show_presence reads the user's record,
 * stores it in presence_, and apply_presence then chooses a coloured or grey picture and the
 * badge. is_online answers from that stored value, so count_online reflects the last successful
 * read of each tile and asks for nothing new.
 */
#include "homeview/member_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <map>
#include <uilib/button.h>
#include <uilib/paint_manager.h>

#include "framework_ui/row_marks.h"
#include "homeview/face_files.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_fonts.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

// The picture ends at 2 + 76 = 78, so a name starting at 86 leaves a gap of 8 below it; in a tile
// 120 high, 34 remain for the text.
constexpr int name_top = 86;
constexpr UiLib::DWORD name_colour = 0xFF666666;

// The badge of an online user by client kind and presence; null leaves the badge as it is.
const wchar_t* online_badge(int device, int presence, bool is_me) {
    const kx::ui::presence_badge badge = kx::ui::badge_of(device, presence, is_me);
    if (!badge.known_device) return nullptr;
    // An empty string and null differ here: a known device without a file clears the badge, while
    // null makes apply_presence leave the former image in place.
    return badge.file ? badge.file : L"";
}

// The presence record of a user (presence, client kind), or false without one.
bool read_presence(uint32_t user_id, int& presence, int& device) {
    auto* data = services().global_data;
    glb::iuser_status_info* record = nullptr;
    if (!data || !data->user_status_mgr || !data->user_status_mgr->get_status_info(user_id, &record) ||
        !record)
        return false;
    // Both fields are copied before release, because the record may not outlive the reference
    // given back there.
    presence = record->status;
    device = record->device;
    record->release();
    return true;
}

}  // namespace

CMemberItemUI::CMemberItemUI(uint32_t user_id, std::wstring name)
    : user_id_(user_id), name_(std::move(name)) {}

UiLib::LPCTSTR CMemberItemUI::GetClass() const {
    return L"MemberItemUI";
}

void CMemberItemUI::DoInit() {
    head_ = new UiLib::CButtonUI;
    head_->SetForeImage(L"public/head_round_mask/76.png");
    head_->SetName(L"btn_head");
    head_->SetToolTip(name_.c_str());
    head_->SetFixedWidth(76);
    head_->SetFixedHeight(76);
    head_->SetPadding(UiLib::RECT{12, 2, 0, 0});
    Add(head_);
    badge_ = new UiLib::CControlUI;
    badge_->SetFixedWidth(11);
    badge_->SetFixedHeight(14);
    badge_->SetFloat(true);
    // Floating takes the badge out of the layout's flow. The picture spans 12 to 88 across and 2
    // to 78 down, so a badge at 75, 65 lies over its lower right corner.
    badge_->SetFixedXY(UiLib::POINT{75, 65});
    Add(badge_);
    // Must follow the creation of both controls: apply_presence does nothing while either is null.
    UpdateStatus();
    SetText(name_.c_str());
    SetMouseEnabled(false);
    SetFixedWidth(100);
    SetFixedHeight(120);
}

bool CMemberItemUI::is_online() const {
    return is_online_presence(presence_, user_id_ == my_user_id());
}

bool CMemberItemUI::is_head_button(const UiLib::CControlUI* control) const {
    return control && control == head_;
}

void CMemberItemUI::set_user(uint32_t user_id, const std::wstring& name) {
    user_id_ = user_id;
    name_ = name;
    SetText(name.c_str());
}

void CMemberItemUI::apply_presence(const std::wstring& face, int device) {
    if (!head_ || !badge_) return;
    // Relies on presence_ having been stored already. The own user counts as online even when
    // hidden, and so keeps a coloured picture.
    if (!is_online()) {
        head_->SetBkImage((L"file='" + face + L"' zoomalg='bilinear' gray='true'").c_str());
        badge_->SetBkImage(L"");
        return;
    }
    head_->SetBkImage((L"file='" + face + L"' zoomalg='bilinear'").c_str());
    if (const wchar_t* image = online_badge(device, presence_, user_id_ == my_user_id()))
        badge_->SetBkImage(image);
}

void CMemberItemUI::SetHeaderImage(const std::wstring& face) {
    show_presence(&face, L"CMemberItemUI::SetHeaderImage get_status_info failed!");
}

void CMemberItemUI::UpdateStatus() {
    show_presence(nullptr, L"CMemberItemUI::UpdateStatus get_status_info failed!");
}

void CMemberItemUI::show_presence(const std::wstring* face, const wchar_t* failure) {
    int presence = 4;
    int device = 0;
    // Without a record the tile keeps its former picture, badge and presence_; the two starting
    // values above are then never used.
    if (!read_presence(user_id_, presence, device)) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"%ls", failure);
        return;
    }
    // Stored before apply_presence runs, since is_online reads it there.
    presence_ = presence;
    // A null `face` means the caller has no new picture, so the user's face file is looked up.
    apply_presence(face ? *face : user_face_file(user_id_), device);
}

void CMemberItemUI::PaintText(QPainter& painter) {
    const UiLib::RECT& rc = GetPos();
    // The height is held at 0 or more: a tile 120 high leaves 34, one 60 high would give -26 and
    // gets 0.
    const QRect area(rc.left, rc.top + name_top, rc.right - rc.left,
                     std::max(0L, static_cast<long>(rc.bottom - rc.top - name_top)));
    const QFont font = control_font(this, 0);
    const QString text =
        QFontMetrics(font).elidedText(QString::fromStdWString(GetText().str()), Qt::ElideRight, area.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(name_colour));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

UiLib::LPCTSTR CMemberLayoutUI::GetClass() const {
    return L"MemberLayoutUI";
}

// A first child that is not a member tile is taken as a heading and keeps index 0, so tiles start
// at 1. An empty layout also gives 1, which ends the callers' loops at once.
int CMemberLayoutUI::first_tile_index() const {
    return GetCount() > 0 && dynamic_cast<CMemberItemUI*>(GetItemAt(0)) ? 0 : 1;
}

void CMemberLayoutUI::sort(bool limited) {
    std::vector<CMemberItemUI*> tiles;
    for (int i = first_tile_index(); i < GetCount(); ++i)
        if (auto* tile = dynamic_cast<CMemberItemUI*>(GetItemAt(i))) tiles.push_back(tile);
    // Each name is spelled once per sort, not once per comparison.
    std::map<std::wstring, std::wstring> spelled;
    // A limited sort passes an empty function, so no name is spelled at all. Otherwise the lambda
    // fills `spelled` by reference, which therefore has to live until the sort is done.
    const pinyin_of pinyin = limited ? pinyin_of() : pinyin_of([&spelled](const std::wstring& name) {
        auto found = spelled.find(name);
        if (found == spelled.end()) found = spelled.emplace(name, pinyin_spelling(name)).first;
        return found->second;
    });
    // Keys are taken once before sorting, so the comparisons work on fixed values. `order` sorts
    // indices into `tiles` and `keys`, which both stay as they are.
    std::vector<member_sort_key> keys;
    keys.reserve(tiles.size());
    std::vector<size_t> order(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        keys.push_back(tiles[i]->sort_key());
        order[i] = i;
    }
    // Stable, so members that compare equal keep their present order; in a limited sort that holds
    // for all with the same role and online state.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return compare_members(keys[a], keys[b], limited, pinyin) < 0;
    });
    const int first = first_tile_index();
    // Indices are filled from the front, so a tile moved later does not disturb those already
    // placed. With C, A, B from index 1, `order` is 1, 2, 0: A goes to 1, B to 2 and C to 3.
    for (size_t i = 0; i < order.size(); ++i) SetItemIndex(tiles[order[i]], first + static_cast<int>(i));
    NeedParentUpdate();
}

int CMemberLayoutUI::count_online() const {
    int online = 0;
    for (int i = first_tile_index(); i < GetCount(); ++i)
        if (auto* tile = dynamic_cast<CMemberItemUI*>(GetItemAt(i)); tile && tile->is_online()) ++online;
    return online;
}

}  // namespace qel::homeview
