/*
 * Builds and runs one member row of a group's list, and sorts the member data such rows show.
 * DoInit registers the row's own event id, make_cells creates the cells once the row is in a list,
 * and show stores a member and fills them. A click that would change a role or remove a member is
 * posted to that event id with the user number; OnItemAction drops it if the row now shows someone
 * else, else a confirmation comes before the call to the people module. The viewer's role and the
 * member's role together decide which buttons appear and which clicks count.
 */
#include "popkit/listitem_group_member.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>
#include <uilib/tab_layout.h>

#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "popkit/list_columns.h"
#include "popkit/plugin_services.h"
#include "popkit/user_faces.h"

namespace qel::popkit {

namespace {

// Larger means higher: the sort puts larger roles first, so a changed value also changes the
// list's order.
constexpr int32_t kOwner = 2, kManager = 1, kMember = 0;
constexpr int kBadgeIcon = 18, kBadgeMargin = 4, kManagerLimit = 10;
// The top byte is alpha, 0xFF being opaque; this is the order QColor::fromRgba reads when the line
// is drawn.
constexpr UiLib::DWORD kCommandColor = 0xFF3A95DE, kLineColor = 0xFFEEEEEE;
constexpr int kLineStart = 20;
// Row events live far above the host's event ids on the module centre; each row takes the next
// one, never reused, so a late action of a gone row reaches nobody.
constexpr UiLib::UINT kFirstRowEvent = 0x70000000;

// The first row gets 0x70000000, the next 0x70000001; the atomic step keeps ids distinct even if
// rows are created on several threads.
UiLib::UINT next_row_event() {
    static std::atomic<UiLib::UINT> next{kFirstRowEvent};
    return next++;
}

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

// Both values are passed as strings, name first and number second, so a translated text must hold
// two string placeholders in that order; an integer placeholder would misread the second.
std::wstring formatted(const wchar_t* key, const std::wstring& name, uint32_t user) {
    UiLib::CDuiString text;
    text.Format(card_text(key).c_str(), name.c_str(), std::to_wstring(user).c_str());
    return text.GetData();
}

// Only the first button counts as a yes; any other result of the box leaves the action undone.
bool confirmed(UiLib::HWND parent, const std::wstring& text) {
    return UiLib::MessageBoxW::Show(parent, text.c_str(), card_text(L"msgbox_title").c_str(), 2, 4) ==
           UiLib::MessageBoxW::MBR_FIRST;
}

std::wstring face_attribute(const std::wstring& path) {
    return L"file='" + path + L"' zoomalg='bilinear'";
}

// The width of `text` in the paint manager's default font, in logical pixels. Every row measures
// the same two command texts: the widths are kept per thread by font and text (a few; past 32
// the store starts anew).
int text_width(UiLib::CPaintManagerUI* manager, const std::wstring& text) {
    const UiLib::TFontInfo info = manager ? manager->GetFontInfo(-1) : UiLib::TFontInfo{};
    struct measured {
        std::wstring font, text;
        int size;
        bool bold;
        int width;
    };
    // One store per thread needs no lock. A hit returns before any QFont is built, which is what
    // makes filling a long list cheap.
    static thread_local std::vector<measured> kept;
    const std::wstring name = info.sFontName.GetData();
    for (const measured& m : kept)
        if (m.size == info.iSize && m.bold == static_cast<bool>(info.bBold) && m.font == name && m.text == text)
            return m.width;
    QFont font(QString::fromStdWString(name));
    font.setPixelSize(info.iSize);
    font.setBold(info.bBold);
    // The one extra pixel is added in device units, before the conversion: a text 80 device pixels
    // wide is converted as 81.
    const int width = UiLib::CDpiAware::DeviceToLogical(
        QFontMetrics(font).horizontalAdvance(QString::fromStdWString(text)) + 1);
    if (kept.size() >= 32) kept.clear();
    kept.push_back({name, text, info.iSize, static_cast<bool>(info.bBold), width});
    return width;
}

// The new button has no parent yet; the caller must add it to a layout.
UiLib::CButtonUI* command_button(const wchar_t* key, UiLib::CPaintManagerUI* manager) {
    const std::wstring text = card_text(key);
    auto* button = new UiLib::CButtonUI;
    button->SetAttribute(L"langgroup", L"info_card");
    button->SetText(text.c_str());
    button->SetTextColor(kCommandColor);
    button->SetFixedHeight(20);
    // The width was measured in the manager's default font for the text as it is now; a button
    // given another font or text needs a new width.
    button->SetFixedWidth(text_width(manager, text));
    return button;
}

}  // namespace

// Negative when a goes first. The role decides alone when it differs, so an owner (2) precedes a
// member (0) whatever their names. Names compare by character value, not by language rules: "Zoe"
// comes before "anna".
int compare_member_rows(int32_t role_a, const std::wstring& name_a, int32_t role_b,
                        const std::wstring& name_b) {
    if (role_a != role_b) return role_a > role_b ? -1 : 1;
    const int order = name_a.compare(name_b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace {

// A member's place in the list's order as one number: the role's rank (higher roles first) over
// the name's first three characters, 18 bits each (a missing one 0). The number never orders two
// members against their order; members whose numbers are equal are equal when both are exact
// (role 0-254, at most three characters, each 0-0x3FFFC), else the full comparison decides. A
// role or character outside its range takes the lowest or highest code and ends the number, so
// nothing after it can decide against it.
constexpr int kKeyCharacters = 3, kCharacterBits = 18;
constexpr uint32_t kBelow = 1, kAbove = (1u << kCharacterBits) - 1;

// An owner named "Al" gets rank 254 - 2 = 252 in the bits from 54 up, then 'A' as 67 from bit 36,
// 'l' as 110 from bit 18 and 0 for the missing third character. With two characters and a role in
// range this key is exact.
uint64_t order_key(const member_row& row, bool& exact) {
    exact = row.role >= 0 && row.role <= 254 && row.name.size() <= kKeyCharacters;
    // Subtracting turns "higher role first" into "smaller number first". Every negative role gets
    // 255, after role 0 with 254; every role above 254 gets 0, the same as 254 itself.
    const auto rank = static_cast<uint64_t>(254 - std::clamp(row.role, -1, 254));
    uint64_t key = rank << (kKeyCharacters * kCharacterBits);
    // Roles 300 and 400 both have rank 0 here. Adding name bits would order them by name although
    // the role must decide, so the key stops and the full comparison settles it.
    if (row.role < 0 || row.role > 254) return key;
    for (size_t i = 0; i < kKeyCharacters && i < row.name.size(); ++i) {
        const int64_t c = row.name[i];  // wchar_t is signed here: negative values sort first
        // Adding 2 leaves 0 for a missing character and 1 for a negative one, so a name sorts
        // before any longer name that begins with it, even when the next character has the value
        // 0.
        const uint32_t code = c < 0 ? kBelow : c + 2 < kAbove ? static_cast<uint32_t>(c + 2) : kAbove;
        key |= static_cast<uint64_t>(code) << ((kKeyCharacters - 1 - i) * kCharacterBits);
        // Characters 0x3FFFD and 0x3FFFE both become kAbove; letting the characters after them
        // into the key could put the larger one first.
        if (code == kBelow || code == kAbove) {
            exact = false;
            break;
        }
    }
    return key;
}

}  // namespace

// Sorts in compare_member_rows order and keeps equal rows in their incoming order. Names are
// compared as strings only where the numeric keys can't decide.
void sort_member_rows(std::vector<member_row>& rows) {
    // Key above, place below (doubled, the low bit set for an inexact key): sorting the numbers
    // sorts by key, then by place, as a stable sort would.
    using entry = unsigned __int128;
    std::vector<entry> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        bool exact = true;
        const uint64_t key = order_key(rows[i], exact);
        // Row 5 with an inexact key has 5 * 2 + 1 = 11 in the low half; place shifts the flag out
        // and gives 5 again.
        entries.push_back(static_cast<entry>(key) << 64 | (static_cast<entry>(i) << 1) | (exact ? 0 : 1));
    }
    std::sort(entries.begin(), entries.end());
    const auto place = [](entry e) { return static_cast<size_t>(static_cast<uint64_t>(e) >> 1); };
    const auto key_of = [](entry e) { return static_cast<uint64_t>(e >> 64); };
    // Runs of one key holding an inexact one are put in the full order.
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = std::find_if(run, entries.end(), [&](entry e) { return key_of(e) != key_of(*run); });
        // One inexact entry is enough to sort the run again. "Anna" at place 0 and "Ann" at place
        // 1 share a key, and only "Anna" is inexact; place order would leave "Anna" first, the
        // full comparison puts "Ann" first. A run of exact keys holds equal rows, so place order
        // already stands.
        if (end - run > 1 && std::any_of(run, end, [](entry e) { return (e & 1) != 0; }))
            std::sort(run, end, [&](entry a, entry b) {
                const member_row &x = rows[place(a)], &y = rows[place(b)];
                if (const int order = compare_member_rows(x.role, x.name, y.role, y.name)) return order < 0;
                // The place breaks ties, since std::sort alone may swap equal rows.
                return place(a) < place(b);
            });
        run = end;
    }
    std::vector<member_row> sorted;
    sorted.reserve(rows.size());
    // Rows are moved only now, after the last run is settled, because the comparison above reads
    // them at their old places.
    for (entry e : entries) sorted.push_back(std::move(rows[place(e)]));
    rows = std::move(sorted);
}

std::shared_ptr<const role_badges> role_badges_for(int cell_width, int header_height) {
    // The rows of a list ask with the same cell at one scale: the last answer is shared (per
    // thread).
    struct asked {
        int scale, cell_width, header_height;
        std::shared_ptr<const role_badges> badges;
    };
    static thread_local asked last{};
    // The scale is part of what is compared, so a change of scale gives new places instead of the
    // remembered ones.
    const int scale = UiLib::CDpiAware::GetScale();
    if (last.badges && last.scale == scale && last.cell_width == cell_width && last.header_height == header_height)
        return last.badges;
    // Placed in device pixels at the window's scale, then handed to the toolkit in logical ones.
    const int icon = UiLib::CDpiAware::LogicalToDevice(kBadgeIcon);
    const int margin = UiLib::CDpiAware::LogicalToDevice(kBadgeMargin);
    // With a cell 40 wide and one device pixel to a logical one, left is (40 - 18 - 4) / 2 = 9 and
    // the icon spans 9 to 27. The margin of 4 equals the 2 pixels of padding that make_cells puts
    // on each side of the button.
    const int left = (UiLib::CDpiAware::LogicalToDevice(cell_width) - icon - margin) / 2;
    const int top = (UiLib::CDpiAware::LogicalToDevice(header_height) - icon - margin) / 2;
    const UiLib::RECT place =
        UiLib::CDpiAware::DeviceToLogical(UiLib::RECT{left, top, left + icon, top + icon});
    const auto image = [&](const wchar_t* file) {
        UiLib::CDuiString text;
        text.Format(L"file='public/icon_group/%ls' dest='%d,%d,%d,%d'", file, place.left, place.top,
                    place.right, place.bottom);
        return std::wstring(text.GetData());
    };
    // Replacing the remembered answer does not disturb earlier callers: the strings are const and
    // live as long as someone holds the shared pointer.
    last = {scale, cell_width, header_height,
            std::make_shared<const role_badges>(role_badges{image(L"icon_master.png"), image(L"icon_manager.png"),
                                                            image(L"icon_manager_add.png"),
                                                            image(L"icon_manager_remove.png")})};
    return last.badges;
}

// The user number travels as decimal text, as the chat interface takes it. A double click on a row
// ends here.
void open_single_chat(uint32_t user) {
    with_module<talkpane::talkpane_interface>(
        kx::module_ids::talkpane, talkpane::talkpane_interface::interface_name,
        [user](talkpane::talkpane_interface& chats) {
            chats.OpenChat(e_single_chat, std::to_wstring(user).c_str(), 0, nullptr);
        });
}

void show_user_card_of(uint32_t user) {
    with_module<dlg_info_card_interface>(
        kx::module_ids::popkit, dlg_info_card_interface::interface_name,
        [user](dlg_info_card_interface& cards) { cards.show_user_card(std::to_wstring(user).c_str(), 0); });
}

// The id is taken at construction and kept for the row's life, but nothing is registered under it
// until DoInit finds a list.
listitem_group_member::listitem_group_member() : event_id_(next_row_event()) {}

listitem_group_member::~listitem_group_member() {
    // A filled on_action_ means DoInit has registered it. The centre was given its address, so it
    // must be removed before the member is destroyed.
    if (on_action_) module_event_center().RemoveEvent(event_id_, &on_action_);
}

std::wstring listitem_group_member::badge_tip(const wchar_t* key) const {
    return card_text(key);
}

void listitem_group_member::DoInit() {
    // Without a list nothing is registered and a later call can still do it; once on_action_ is
    // set, further calls return here, so the row is registered only once.
    if (!owning_list(this) || on_action_) return;
    SetFixedHeight(row_height);
    on_action_ = [this](UiLib::EventArgs& args) { OnItemAction(args); };
    module_event_center().RegisterEvent(event_id_, &on_action_);
    make_cells();
}

// Creates the cells on demand, so callers need not wait for DoInit; the result can be null while
// the row is in no list.
UiLib::CButtonUI* listitem_group_member::role_button() {
    make_cells();
    return role_button_;
}

UiLib::CButtonUI* listitem_group_member::remove_button() {
    make_cells();
    return remove_;
}

// Does its work once, with role_button_ as the mark that the cells exist, and returns false while
// the row has no list. Several methods call it first because the list or a caller may reach the
// row in any order. Column widths and badges are read at that moment and not again, so later
// changes to the header do not reach cells already built.
bool listitem_group_member::make_cells() {
    if (role_button_) return true;
    UiLib::CListUI* list = owning_list(this);
    if (!list) return false;
    UiLib::CListHeaderUI* header = list->GetHeader();
    badges_ = role_badges_for(column_width(*list, 0), header ? header->GetFixedHeight() : 0);

    auto* badge_cell = new UiLib::CHorizontalLayoutUI;
    badge_cell->SetFixedWidth(column_width(*list, 0));
    role_button_ = new UiLib::CButtonUI;
    role_button_->SetPadding({2, 2, 2, 2});
    badge_cell->Add(role_button_);
    Add(badge_cell);

    auto* person = new UiLib::CHorizontalLayoutUI;
    person->SetFixedWidth(column_width(*list, 1));
    face_ = new UiLib::CLabelUI;
    face_->SetFixedWidth(24);
    face_->SetFixedHeight(24);
    face_->SetPadding({0, 5, 0, 0});
    person->Add(face_);
    name_label_ = new UiLib::CLabelUI;
    name_label_->SetTextPadding({8, 0, 0, 0});
    // The flag is added to the style already set, so the other flags stay. A cut-off name can
    // still be read in full in the tooltip that show sets.
    name_label_->SetTextStyle(name_label_->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
    person->Add(name_label_);
    Add(person);

    id_label_ = new UiLib::CLabelUI;
    id_label_->SetFixedWidth(column_width(*list, 2));
    UiLib::CControlUI* id_title = header ? header->GetItemAt(1) : nullptr;
    // A missing header gives a null item and the cast then gives null too, so the label keeps its
    // own padding; the same holds for an item that is no label.
    if (auto* title = dynamic_cast<UiLib::CLabelUI*>(id_title)) id_label_->SetTextPadding(title->GetTextPadding());
    Add(id_label_);

    auto* commands_tab = new UiLib::CTabLayoutUI;
    auto* commands = new UiLib::CHorizontalLayoutUI;
    commands->SetChildPadding(15);
    commands->SetInset({0, 7, 0, 0});
    open_card_ = command_button(L"group_open_infocard", GetManager());
    remove_ = command_button(L"group_remove_member", GetManager());
    // Named as the skins name their buttons (the rows share the names).
    open_card_->SetName(L"btn_open_member_card");
    remove_->SetName(L"btn_remove_member");
    commands->Add(open_card_);
    commands->Add(remove_);
    commands_tab->Add(commands);
    Add(commands_tab);

    // The three buttons share one handler, which tells them apart by the sender.
    for (UiLib::CButtonUI* button : {role_button_, open_card_, remove_})
        hooks_.bind(button, L"click", [this](UiLib::TNotifyUI& msg) { OnItemClick(msg); });
    // A press on the face, the name, the number or between the commands is the row's: it selects
    // the member and opens the member's menu; only the buttons take the mouse themselves.
    for (UiLib::CControlUI* cell : std::initializer_list<UiLib::CControlUI*>{
             badge_cell, person, face_, name_label_, id_label_, commands_tab, commands})
        cell->SetMouseEnabled(false);
    return true;
}

// Can be called again to give the row another member, so it must set every state an earlier member
// may have left. The fields are stored first because ShowRoleHover and the visibility rules read
// them.
void listitem_group_member::show(uint32_t group_id, const member_row& member, int32_t viewer_role) {
    group_id_ = group_id;
    user_id_ = member.user_id;
    role_ = member.role;
    viewer_role_ = viewer_role;
    name_ = member.name;
    // With no list yet the data is kept but no cell is filled; show has to be called again once
    // the row is in a list.
    if (!make_cells()) return;
    // A plain member's badge is hidden when not hovered, and ShowRoleHover does not show it again
    // for an owner or manager. Without this line a row reused for one of them would have no badge.
    role_button_->SetVisible(true);
    if (role_ == kOwner) {
        role_button_->SetForeImage(badges_->owner.c_str());
        role_button_->SetToolTip(badge_tip(L"group_master").c_str());
    } else if (role_ == kManager) {
        role_button_->SetForeImage(badges_->manager.c_str());
        role_button_->SetToolTip(badge_tip(L"group_manager").c_str());
    } else {
        role_button_->SetForeImage(badges_->make_manager.c_str());
        role_button_->SetToolTip(badge_tip(L"group_advance_manager").c_str());
    }
    // The border marks the badges that act when clicked, by the same rule OnItemClick applies: the
    // viewer is the owner and the member is not.
    role_button_->SetBorderSize(role_ != kOwner && viewer_role_ == kOwner ? 1 : 0);
    // Puts the badge in its resting state, even if the mouse is over the row; the hover form
    // returns with the next mouse enter.
    ShowRoleHover(false);
    bool known = !member.face.empty();
    // A face that comes with the member wins. Otherwise the look-up also sets known, which decides
    // whether its path is used.
    const std::wstring face = known ? member.face : user_face_path(user_id_, &known);
    face_->SetBkImage(known ? face_attribute(face).c_str() : L"");
    name_label_->SetText(name_.c_str());
    name_label_->SetToolTip(name_.c_str());
    id_label_->SetText(std::to_wstring(user_id_).c_str());
    // An owner sees the command on managers and plain members, a manager only on plain members, a
    // plain member on nobody. The owner's own row never has it.
    remove_->SetVisible(!(role_ == kOwner || viewer_role_ == kMember || (viewer_role_ == kManager && role_ == kManager)));
}

// Turns mouse movement into the badge's hover state before the base class handles the event. A
// double click opens the chat and is not passed on.
void listitem_group_member::DoEvent(UiLib::TEventUI& event) {
    make_cells();
    if (event.Type == UiLib::UIEVENT_MOUSELEAVE) {
        const UiLib::RECT& rc = GetPos();
        const UiLib::POINT at = event.ptMouse;
        // Moving onto one of the row's own buttons can also be reported as a leave. While the
        // point is inside the row, the event is dropped for the base class too, so the badge does
        // not vanish under the mouse. The right and bottom edges count as outside.
        if (at.x >= rc.left && at.x < rc.right && at.y >= rc.top && at.y < rc.bottom) return;
        ShowRoleHover(false);
    } else if (event.Type == UiLib::UIEVENT_MOUSEENTER) {
        if (viewer_role_ == kOwner) ShowRoleHover(true);
    } else if (event.Type == UiLib::UIEVENT_DBLCLICK) {
        open_single_chat(user_id_);
        return;
    }
    UiLib::CListContainerElementUI::DoEvent(event);
}

// An owner's badge never changes. A manager's swaps its image and tooltip, while a plain member's
// is shown or hidden. The viewer is not tested for a plain member: DoEvent passes true only when
// the viewer is the owner.
void listitem_group_member::ShowRoleHover(bool on) {
    if (!role_button_ || role_ == kOwner) return;
    if (role_ == kManager) {
        const bool withdraw = on && viewer_role_ == kOwner;
        role_button_->SetForeImage((withdraw ? badges_->withdraw_manager : badges_->manager).c_str());
        role_button_->SetToolTip(badge_tip(withdraw ? L"group_remove_manager" : L"group_manager").c_str());
        return;
    }
    role_button_->SetForeImage(badges_->make_manager.c_str());
    role_button_->SetVisible(on);
}

void listitem_group_member::DrawItemBk(QPainter& painter) {
    // The base class paints first, else its background would cover the line.
    UiLib::CListContainerElementUI::DrawItemBk(painter);
    // For a right edge of 400 and a bottom of 34 the line starts at x 20, y 33 and is 381 wide and
    // 1 high.
    const UiLib::RECT& rc = GetPos();
    // The pixel row above the bottom edge, filled: the painter's solid fill, not its line path.
    if (rc.right >= kLineStart)
        painter.fillRect(QRect(kLineStart, rc.bottom - 1, rc.right - kLineStart + 1, 1), QColor::fromRgba(kLineColor));
}

// Chosen stays 0 when there is nothing to post, so the action values must not be 0. The roles are
// tested here as well because a visible badge can be clicked by any viewer. Only the info card
// opens directly; the other choices go through the module centre.
void listitem_group_member::OnItemClick(UiLib::TNotifyUI& msg) {
    int chosen = 0;
    if (msg.pSender == role_button_) {
        if (viewer_role_ != kOwner || role_ == kOwner) return;
        chosen = role_ == kMember ? make_manager : withdraw_manager;
    } else if (msg.pSender == open_card_) {
        show_user_card_of(user_id_);
        return;
    } else if (msg.pSender == remove_) {
        if (viewer_role_ != kManager && viewer_role_ != kOwner) return;
        chosen = remove_member;
    }
    // The member goes with the action: by its arrival the row may show another one.
    if (chosen)
        module_event_center().PostEvent(event_id_, static_cast<UiLib::WPARAM>(chosen),
                                        static_cast<UiLib::LPARAM>(user_id_));
}

void listitem_group_member::OnItemAction(UiLib::EventArgs& args) {
    // If user 1001 was clicked and the row shows 1002 when the action arrives, nothing happens.
    if (static_cast<uint32_t>(args.lParam) != user_id_) return;
    UiLib::CPaintManagerUI* manager = GetManager();
    const UiLib::HWND parent = manager ? manager->GetPaintWindow() : nullptr;
    kx::statebank_wrapper* data = services().global_data;
    // The name for the dialogs is asked for at this point, so it can differ from the one in the
    // row; name_ serves when there is no group manager.
    const std::wstring name = data && data->tribe_mgr
                                  ? data->tribe_mgr->get_member_display_name(group_id_, user_id_, false)
                                  : name_;
    switch (static_cast<int>(args.wParam)) {
        case make_manager:
            DoSetManager(parent, name);
            break;
        case withdraw_manager:
            DoCancelManager(parent, name);
            break;
        case remove_member:
            DoRemoveMember(parent, name);
            break;
        default:
            break;
    }
}

// Counts the group's managers, refuses at the limit, then asks and sends the request. With 9
// managers the question appears, with 10 the limit message. If the group or its member list is not
// in the cache the count stays 0 and the question is asked.
void listitem_group_member::DoSetManager(UiLib::HWND parent, const std::wstring& name) {
    kx::statebank_wrapper* data = services().global_data;
    int managers = 0;
    // This block ends before any message box opens, so both guards are gone by the time the user
    // is asked.
    if (data && data->tribe_mgr) {
        glb::itribe_mgr* groups = data->tribe_mgr.get();
        groups->lock();
        kx::interface_lock hold(groups);
        glb::itribe_info* cached = groups->find_tribe(group_id_);
        glb::itribe_member_info_list* members = cached ? cached->members : nullptr;
        if (members) {
            members->lock();
            kx::interface_lock hold_members(members);
            for (members->move_first(); !members->is_end(); members->move_next())
                if (glb::itribe_member_info* member = members->value();
                    member && member->member_identity == kManager)
                    ++managers;
        }
    }
    if (managers >= kManagerLimit) {
        UiLib::MessageBoxW::Show(parent, card_text(L"msgbox_manager_limit").c_str(),
                                 card_text(L"msgbox_title").c_str(), 1, 5);
        return;
    }
    if (!confirmed(parent, formatted(L"msgbox_setting_manager", name, user_id_))) return;
    with_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane, peoplepane::ipeoplepane::interface_name,
                                         [this](peoplepane::ipeoplepane& people) {
                                             people.set_tribe_member_subadmin(
                                                 std::to_wstring(group_id_).c_str(),
                                                 std::to_wstring(user_id_).c_str());
                                         });
}

// The manager count plays no part here. role_ is left as it is, so the badge changes only when
// show is called with the new role.
void listitem_group_member::DoCancelManager(UiLib::HWND parent, const std::wstring& name) {
    if (!confirmed(parent, formatted(L"msgbox_cancel_manager", name, user_id_))) return;
    with_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane, peoplepane::ipeoplepane::interface_name,
                                         [this](peoplepane::ipeoplepane& people) {
                                             people.cancel_tribe_member_subadmin(
                                                 std::to_wstring(group_id_).c_str(),
                                                 std::to_wstring(user_id_).c_str());
                                         });
}

// Only sends the request; the row itself stays until its list is changed elsewhere.
void listitem_group_member::DoRemoveMember(UiLib::HWND parent, const std::wstring& name) {
    if (!confirmed(parent, formatted(L"msgbox_remove_member", name, user_id_))) return;
    with_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane, peoplepane::ipeoplepane::interface_name,
                                         [this](peoplepane::ipeoplepane& people) {
                                             people.delete_tribe_member(std::to_wstring(group_id_).c_str(),
                                                                        std::to_wstring(user_id_).c_str());
                                         });
}

}  // namespace qel::popkit
