/*
 * Leads the user through creating an enterprise on three tab pages: the start, the form and the
 * result. OnClick checks the user's rights before it opens the form and asks for the industry list
 * if that is not loaded yet. commit checks the fields, keeps their values and sends the request;
 * the answer comes later as an event, which opens the result page or shows a passing error. The
 * name kept by commit is needed again for the result text.
 */
#include "homeview/dlg_create_ent.h"

#include <QFontMetrics>
#include <QString>
#include <cwctype>
#include <regex>
#include <uilib/combo.h>
#include <uilib/list.h>
#include <uilib/paint_manager.h>
#include <uilib/rich_edit.h>
#include <uilib/tab_layout.h>

#include "homeview/ent_pages.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_fonts.h"
#include "homeview/ui_texts.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iiment.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

// mark_field puts the error image on a field for both the normal and the hover state; OnSetFocus
// puts the other two back.
constexpr const wchar_t* edit_error = L"file='public/edit/edit_error.png' corner='2,2,2,2'";
constexpr const wchar_t* edit_normal = L"file='public/edit/edit_normal.png' corner='2,2,2,2'";
constexpr const wchar_t* edit_hover = L"file='public/edit/edit_hover.png' corner='2,2,2,2'";
constexpr const wchar_t* icon_error = L"file='homeview/icon/err.png'";
constexpr const wchar_t* icon_ok = L"file='homeview/icon/ok.png'";
// Longer addresses are refused before the pattern runs: the matcher recurses per character.
constexpr size_t website_limit = 1024;

// The pattern accepts a host name or four groups of digits, with or without http or https in
// front, then an optional port of one to four digits, path, query and fragment. It is matched with
// regard to case, so capital letters are refused.
const std::wstring& website_pattern() {
    static const std::wstring pattern =
        L"^(https?://)?(([0-9]{1,3}\\.){3}[0-9]{1,3}|([0-9a-z]+\\.)*([0-9a-z][0-9a-z]{0,61})?[0-9a-z]\\.[a-z]{2,6})"
        L"(:[0-9]{1,4})?(\\/[a-z0-9_\\-\\.~]+)*(\\/([a-z0-9_\\-\\.]*)(\\?[a-z0-9+_\\-\\.%=&]*)?)?(#[a-z][a-z0-9_]*)?$";
    return pattern;
}

std::wstring lang(const wchar_t* key) {
    return language_text(L"homeview", key);
}

// The rich edit counts positions in UTF-16 units.
long utf16_units(const std::wstring& text) {
    // A wide character above 0xFFFF takes two UTF-16 units: the letter A followed by one emoji
    // makes 1 + 2 = 3. Where wchar_t has 16 bits, the two halves are counted one by one and the
    // sum is the same.
    long units = 0;
    for (wchar_t c : text) units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

// A missing control reads as empty text, which commit then treats like a field left blank.
std::wstring text_of(UiLib::CControlUI* control) {
    return control ? control->GetText().str() : std::wstring();
}

}  // namespace

// base() of the reverse iterator points just past the last character that is not a space. For "
// ab " the range is 2 to 4, giving "ab". In a text of spaces alone, first is the end and base()
// the beginning, so the comparison fails and the result is empty.
std::wstring trimmed_name(const std::wstring& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(), [](wchar_t c) { return std::iswspace(c); });
    return first < last.base() ? std::wstring(first, last.base()) : std::wstring();
}

// Expects a name without outer spaces; both limits, 2 and 50 wide characters, are allowed.
bool valid_ent_name(const std::wstring& trimmed) {
    return trimmed.size() >= 2 && trimmed.size() <= 50;
}

// An empty address is valid because the field is optional. Otherwise the whole text must match,
// not just a part of it.
bool valid_website(const std::wstring& text) {
    if (text.empty()) return true;
    if (text.size() > website_limit) return false;
    return std::regex_match(text, std::wregex(website_pattern(), std::regex::ECMAScript));
}

// Events are registered here and not in DoInitVirtualWnd, so one may arrive before the skin is
// loaded. For this reason the handlers test the controls they use.
dlg_create_ent::dlg_create_ent() {
    industries_handler_ = [this](UiLib::EventArgs& args) { on_industries(args); };
    created_handler_ = [this](UiLib::EventArgs& args) { on_created(args); };
    failed_handler_ = [this](UiLib::EventArgs& args) { on_create_failed(args); };
    get_event_center().RegisterEvent(ev::EVT_GET_INDUSTRYS_RESULT, &industries_handler_);
    get_event_center().RegisterEvent(ev::EVT_CREATE_ENT_SUCCESS, &created_handler_);
    get_event_center().RegisterEvent(ev::EVT_CREATE_ENT_FAILED, &failed_handler_);
}

dlg_create_ent::~dlg_create_ent() {
    get_event_center().RemoveEvent(ev::EVT_GET_INDUSTRYS_RESULT, &industries_handler_);
    get_event_center().RemoveEvent(ev::EVT_CREATE_ENT_SUCCESS, &created_handler_);
    get_event_center().RemoveEvent(ev::EVT_CREATE_ENT_FAILED, &failed_handler_);
}

const UiLib::CNotifyPump::MessageMap* dlg_create_ent::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_create_ent::OnClick),
                                 On(L"timer", nullptr, &dlg_create_ent::OnTimer),
                                 On(L"setfocus", nullptr, &dlg_create_ent::OnSetFocus),
                                 On(L"killfocus", nullptr, &dlg_create_ent::OnKillFocus)}};
    return &map;
}

UiLib::CDuiString dlg_create_ent::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/dlg_create_ent.xml");
}

// Null before the root control exists and for a name the skin lacks; callers test for it.
UiLib::CControlUI* dlg_create_ent::part(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

void dlg_create_ent::DoInitVirtualWnd() {
    steps_ = dynamic_cast<UiLib::CTabLayoutUI*>(part(L"tab_create_ent"));
    industries_ = dynamic_cast<UiLib::CComboUI*>(part(L"cmb_industry_id"));
    // The first entry is a prompt with id 0. commit sends 0 when it is still selected, and OnClick
    // takes a list with no more than this entry as not loaded.
    add_industry(lang(L"create_ent_industry_option"), 0);
    if (industries_) industries_->SelectItem(0);
}

// The id is kept in the item's tag, where commit reads it back. Without a combo the method leaves
// before it allocates anything.
void dlg_create_ent::add_industry(const std::wstring& name, int32_t id) {
    if (!industries_) return;
    auto* item = new UiLib::CListLabelElementUI;
    item->SetText(name.c_str());
    item->SetTag(static_cast<UiLib::UINT_PTR>(id));
    industries_->Add(item);
}

// Shows a message in the middle of the page until OnTimer hides it. Without a paint manager no
// timer runs and the message stays.
void dlg_create_ent::show_error(const std::wstring& text) {
    UiLib::CControlUI* label = part(L"lbl_err");
    if (!label) return;
    label->SetText(text.c_str());
    label->SetVisible(true);
    center_error();
    if (UiLib::CPaintManagerUI* manager = GetPaintManager()) manager->SetTimer(label, error_timer, error_shown_ms);
}

// Sizes the label to its text plus 30 pixels. In a page of 600 by 400, a text 170 wide gives a
// label of 200 by 40 at 200, 180. A label wider than the page would get a negative left edge,
// which is raised to 0.
void dlg_create_ent::center_error() {
    UiLib::CControlUI* label = part(L"lbl_err");
    UiLib::CControlUI* root = part(L"layout_root");
    if (!label || !root) return;
    const int width = QFontMetrics(control_font(label, label->GetFont())).horizontalAdvance(
                          QString::fromStdWString(label->GetText().str())) +
                      30;
    const int height = 40;
    label->SetFixedWidth(width);
    label->SetFixedHeight(height);
    const UiLib::RECT area = root->GetPos();
    const int left = static_cast<int>(area.right - area.left - width) / 2;
    const int top = static_cast<int>(area.bottom - area.top - height) / 2;
    label->SetFixedXY(UiLib::POINT{std::max(0, left), std::max(0, top)});
}

void dlg_create_ent::OnTimer(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"lbl_err" || msg.wParam != error_timer) return;
    // Stopped at its first tick, so the timer works once per message.
    GetPaintManager()->KillTimer(msg.pSender, error_timer);
    msg.pSender->SetVisible(false);
}

// Marks a field as right or wrong; a null error_key means right. In that case only the icon
// changes: the error frame and text of an earlier check are taken away by OnSetFocus, when the
// user enters the field again.
void dlg_create_ent::mark_field(const wchar_t* edit, const wchar_t* icon, const wchar_t* error_label,
                                const wchar_t* error_key) {
    UiLib::CControlUI* field = part(edit);
    UiLib::CControlUI* mark = part(icon);
    if (error_key) {
        if (UiLib::CControlUI* label = part(error_label)) {
            label->SetText(lang(error_key).c_str());
            label->SetVisible(true);
        }
        if (field) {
            field->SetAttribute(L"normalimage", edit_error);
            // The hover image is set as well, or the error frame would vanish while the mouse is
            // over the field.
            field->SetAttribute(L"hotimage", edit_error);
        }
    }
    if (mark) {
        mark->SetBkImage(error_key ? icon_error : icon_ok);
        mark->SetVisible(true);
    }
}

// The length is tested first, and only a name that passes is looked up among the known
// enterprises. Without the enterprise manager the lookup is left out.
bool dlg_create_ent::check_name(const std::wstring& trimmed) {
    glb::ienterprise_mgr* ents =
        services().global_data ? services().global_data->enterprise_mgr.get() : nullptr;
    const wchar_t* error = nullptr;
    if (!valid_ent_name(trimmed))
        error = L"create_ent_err_name_invalid";
    else if (ents && ents->find_ent_by_name(trimmed.c_str()))
        error = L"create_ent_err_name_exsit";
    mark_field(L"rich_ent_full_name", L"lbl_full_name_icon", L"lbl_fullname_err", error);
    return error == nullptr;
}

bool dlg_create_ent::check_site(const std::wstring& site) {
    // The web site may stay empty: nothing to mark then.
    if (site.empty()) return true;
    const bool valid = valid_website(site);
    mark_field(L"rich_ent_web_site", L"lbl_website_icon", L"lbl_website_err",
               valid ? nullptr : L"create_ent_err_website_invalid");
    return valid;
}

void dlg_create_ent::OnKillFocus(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"rich_ent_full_name")
        check_name(trimmed_name(text_of(msg.pSender)));
    else if (name == L"rich_ent_web_site")
        check_site(text_of(msg.pSender));
}

// Undoes what mark_field did to the field being entered: its frames go back to normal, and its
// icon and error text are hidden.
void dlg_create_ent::OnSetFocus(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    const bool full_name = name == L"rich_ent_full_name";
    if (!full_name && name != L"rich_ent_web_site") return;
    msg.pSender->SetAttribute(L"normalimage", edit_normal);
    msg.pSender->SetAttribute(L"hotimage", edit_hover);
    for (const wchar_t* hidden : {full_name ? L"lbl_full_name_icon" : L"lbl_website_icon",
                                  full_name ? L"lbl_fullname_err" : L"lbl_website_err"})
        if (UiLib::CControlUI* control = part(hidden)) control->SetVisible(false);
}

void dlg_create_ent::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    auto* data = services().global_data;
    if (name == L"btn_create_ent") {
        glb::iuser_auth_mgr* auth = data ? data->user_auth_mgr.get() : nullptr;
        if (!auth) return;
        // The level is tested before the permission flag, so a user at the limit sees that message
        // whatever the flag says.
        if (auth->is_auth_level_high()) {
            show_error(lang(L"create_ent_err_max_limit"));
            return;
        }
        const uint32_t permission = auth->get_auth_flag();
        if (permission == 0) {
            show_error(lang(L"create_ent_err_no_permission"));
        } else if (permission == 1) {
            if (steps_) steps_->SelectItem(1);
            // Just the prompt is there, so the list is requested; once on_industries has filled
            // it, opening the form again asks for nothing.
            if (industries_ && industries_->GetCount() <= 1) {
                if (auto* config = find_plugin<pub::IConfig>(kx::module_ids::svcbridge)) {
                    config->GetIndustrys();
                    config->release();
                }
            }
        }
    } else if (name == L"btn_join_ent") {
        show_error(lang(L"join_ent_no_support"));
    } else if (name == L"btn_back") {
        if (steps_) steps_->SelectItem(0);
    } else if (name == L"btn_commit") {
        commit();
    } else if (name == L"btn_manage") {
        UiLib::CPaintManagerUI* manager = GetPaintManager();
        open_ent_page(manager ? manager->GetPaintWindow() : nullptr, L"pc_eos_url",
                      static_cast<int64_t>(created_), 1);
    }
}

void dlg_create_ent::commit() {
    const std::wstring full = trimmed_name(text_of(part(L"rich_ent_full_name")));
    const std::wstring site = trimmed_name(text_of(part(L"rich_ent_web_site")));
    // A form that cannot go marks what is wrong with it, as leaving the fields does.
    const bool name_valid = check_name(full);
    // The name was checked before this line and the site check stands first in the condition, so
    // both run and both fields get their marks in one go.
    if (!check_site(site) || !name_valid) return;
    // The values outlive this call because on_created needs the name when the answer arrives.
    name_ = full;
    website_ = site;
    // No combo or no selection gives -1, no item and therefore industry 0.
    const int selected = industries_ ? industries_->GetCurSel() : -1;
    UiLib::CControlUI* item = industries_ && selected >= 0 ? industries_->GetItemAt(selected) : nullptr;
    industry_ = item ? static_cast<int32_t>(item->GetTag()) : 0;
    if (auto* ent = find_plugin<pub::IImEnt>(kx::module_ids::svcbridge)) {
        ent->CreateEnter(name_, L"", static_cast<uint32_t>(industry_), website_);
        ent->release();
    }
}

// Rebuilds the list from the table in wParam. The prompt is put back first, as RemoveAll took it
// too, and is selected, so an earlier choice is lost.
void dlg_create_ent::on_industries(UiLib::EventArgs& args) {
    auto* table = reinterpret_cast<kx::iint2str_map*>(args.wParam);
    if (!table || !industries_) return;
    industries_->RemoveAll();
    add_industry(lang(L"create_ent_industry_option"), 0);
    for (table->move_first(); !table->is_end(); table->move_next())
        add_industry(table->value() ? table->value() : L"", table->key());
    industries_->SelectItem(0);
}

// wParam carries the number of the new enterprise, which btn_manage uses later to open its page.
void dlg_create_ent::on_created(UiLib::EventArgs& args) {
    created_ = static_cast<uint32_t>(args.wParam);
    if (steps_) steps_->SelectItem(2);
    auto* result = dynamic_cast<UiLib::CRichEditUI*>(part(L"edit_result"));
    if (!result) return;
    const std::wstring text = fill_format(lang(L"create_ent_result"), name_);
    result->SetText(text.c_str());
    // Sets the name in bold inside the sentence. With the name "AB" in "Team AB ready" it is found
    // at 5 and the range is 5 to 7; a character of two units in front would move both ends by one.
    if (const size_t at = text.find(name_); at != std::wstring::npos && !name_.empty()) {
        const long start = utf16_units(text.substr(0, at));
        result->SetBold(start, start + utf16_units(name_), true);
    }
    result->SetSel(0, 0);
}

// The message comes in lParam. If it is empty, a general text is shown with the number from wParam
// filled in.
void dlg_create_ent::on_create_failed(UiLib::EventArgs& args) {
    std::wstring message = kx::istr_text(args.lParam);
    if (message.empty())
        message = fill_format(lang(L"create_ent_err_unknown"), std::to_wstring(static_cast<intptr_t>(args.wParam)));
    show_error(message);
}

}  // namespace qel::homeview
