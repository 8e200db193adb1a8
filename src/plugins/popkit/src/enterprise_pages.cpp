#include "popkit/enterprise_pages.h"

#include <QFontMetrics>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/dialog_builder.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/enter_user_info.h"
#include "interface/pub/iiment.h"
#include "interface/pub/enter_info_result.h"
#include "popkit/dlg_info_single.h"
#include "popkit/input_checks.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
namespace result = parlo::service::result;
constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
constexpr int kRowHeight = 22, kHeadshipRowHeight = 54;

bool show_headship() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->common_data_mgr && data->common_data_mgr->show_headship();
}

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

// The path shown in `width` pixels of `font`: whole, or "......" and its end, one more leading
// character dropped at a time until it fits (nothing left to drop: the dots alone).
std::wstring elided_path(const std::wstring& path, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const auto fits = [&](const std::wstring& text) {
        return metrics.horizontalAdvance(QString::fromStdWString(text)) <= width;
    };
    if (width <= 0 || fits(path)) return path;
    for (size_t start = 1; start < path.size(); ++start) {
        const std::wstring shown = L"......" + path.substr(start);
        if (fits(shown)) return shown;
    }
    return L"......";
}

// The member's data into a page's fields; the extension and its label only when there is one.
void fill_member(const std::wstring& name, const std::wstring& mobile, const std::wstring& fax,
                 const std::wstring& phone, const std::wstring& extension, const std::wstring& email,
                 UiLib::CControlUI* root) {
    const std::pair<const wchar_t*, const std::wstring*> fields[] = {{L"edit_name", &name},
                                                                     {L"edit_mobile", &mobile},
                                                                     {L"edit_fax", &fax},
                                                                     {L"edit_telephone", &phone},
                                                                     {L"edit_extension", &extension},
                                                                     {L"edit_email", &email}};
    for (const auto& [control, value] : fields)
        if (UiLib::CControlUI* found = root ? root->FindControl(control) : nullptr) found->SetText(value->c_str());
    for (const wchar_t* shown : {L"edit_extension", L"lbl_ext"})
        if (UiLib::CControlUI* found = root ? root->FindControl(shown) : nullptr) found->SetVisible(!extension.empty());
}

}  // namespace

depart_item::depart_item() {
    static UiLib::CDialogBuilder builder;
    static bool parsed = false;
    UiLib::CControlUI* built = parsed ? builder.Create(nullptr, nullptr, this)
                                      : builder.Create(L"popkit/info_card/depart_item.xml", nullptr, nullptr, this);
    parsed = parsed || built;
}

void depart_item::open_department() const {
    UiLib::EventCenter::GetInstance().PostEvent(kShowDepartment, ent_id_, 0, std::make_shared<std::wstring>(depart_id_),
                                                nullptr);
}

void depart_item::setup(uint32_t ent_id, const std::wstring& depart_id, const std::wstring& path, uint32_t user_id,
                        const std::wstring& position) {
    ent_id_ = ent_id;
    depart_id_ = depart_id;
    path_ = path;
    user_id_ = user_id;
    if (auto* button = dynamic_cast<UiLib::CButtonUI*>(FindControl(L"btn_department"))) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(13);
        button->SetText(elided_path(path, font, button->GetMaxWidth() > 10000 ? button->GetFixedWidth()
                                                                                : button->GetMaxWidth())
                            .c_str());
        button->SetToolTip(path.c_str());
    }
    const bool headship = show_headship();
    if (UiLib::CControlUI* box = FindControl(L"contain_headship")) box->SetVisible(headship);
    if (UiLib::CControlUI* text = FindControl(L"rich_headship"); text && headship) text->SetText(position.c_str());
}

panel_single_enterprise_readonly::panel_single_enterprise_readonly(dlg_info_single& card)
    : card_page_base(card), owner_(card) {}

panel_single_enterprise_readonly::~panel_single_enterprise_readonly() {
    if (employee_) employee_->release();
}

const UiLib::CNotifyPump::MessageMap* panel_single_enterprise_readonly::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_single_enterprise_readonly::OnClick),
                                 On(L"itemselect", L"combo_enterprise", &panel_single_enterprise_readonly::OnItemSelect)}};
    return &map;
}

void panel_single_enterprise_readonly::init_controls() {
    kx::imain* host = services().host;
    const bool hidden = host && host->get_ui_config_int(L"custom", L"hide_edit_ent_info", 0) == 1;
    if (UiLib::CControlUI* edit = find(L"btn_edit_info")) edit->SetVisible(!hidden);
    const auto on = [this](UiLib::UINT id, void (panel_single_enterprise_readonly::*handler)(UiLib::EventArgs&)) {
        subscriptions_.push_back(
            std::make_unique<module_subscription>(id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); }));
    };
    on(ev::EVT_GET_ENT_USER_INFO_RESULT, &panel_single_enterprise_readonly::on_member);
    on(ev::EVT_GET_MUTUAL_ENT_RESULT, &panel_single_enterprise_readonly::on_mutual);
    on(ev::EVT_GET_ENT_FULL_SUCCESS, &panel_single_enterprise_readonly::on_directory);
}

void panel_single_enterprise_readonly::request_mutual_enters() {
    if (UiLib::CControlUI* commands = find(L"layout_command")) commands->SetVisible(owner_.is_my_card());
    if (pub::IImEnt* ent = services().ent) ent->GetMutualEnterprise(static_cast<uint32_t>(owner_.get_user_id()));
}

uint32_t panel_single_enterprise_readonly::selected_ent() const {
    auto* combo = dynamic_cast<UiLib::CComboUI*>(find(L"combo_enterprise"));
    if (!combo || combo->GetCurSel() < 0) return 0;
    return static_cast<uint32_t>(combo->GetItemAt(combo->GetCurSel())->GetTag());
}

void panel_single_enterprise_readonly::on_mutual(UiLib::EventArgs& args) {
    if (static_cast<int32_t>(args.wParam) != owner_.get_user_id()) return;
    auto* param = static_cast<kx::event_param*>(args.lpParam);
    auto answer = param ? std::static_pointer_cast<result::EnterMutualInfosResult>(param->shared1) : nullptr;
    if (!answer) {
        QEL_LOG(kInfoLevel, L"panel_single_enterprise_readonly::OnEventGetUserMutualEnters(): lpParam null");
        return;
    }
    auto* combo = dynamic_cast<UiLib::CComboUI*>(find(L"combo_enterprise"));
    if (answer->result.empty() || !combo) return;
    combo->RemoveAll();
    glb::ienterprise_mgr* ents = directory_manager();
    const auto current = ents ? static_cast<uint32_t>(ents->get_master_ent()) : 0u;
    for (const auto& shared : answer->result) {
        auto* item = new UiLib::CListLabelElementUI;
        item->SetText(shared.enterName.c_str());
        item->SetTag(shared.enterId);
        item->SetFixedHeight(28);
        combo->Add(item);
        if (shared.enterId == current) combo->SelectItem(combo->GetCount() - 1);
    }
    if (combo->GetCount() > 0 && combo->GetCurSel() < 0) combo->SelectItem(0);
}

void panel_single_enterprise_readonly::OnItemSelect(UiLib::TNotifyUI&) {
    const uint32_t ent = selected_ent();
    if (ent == 0) return;
    load_departments(ent);
    if (pub::IImEnt* facade = services().ent)
        facade->GetEnterUserInfo(ent, static_cast<uint32_t>(owner_.get_user_id()));
}

void panel_single_enterprise_readonly::load_departments(uint32_t ent_id) {
    auto* list = dynamic_cast<UiLib::CContainerUI*>(find(L"depart_list"));
    if (!list) return;
    for (depart_item* row : rows_) list->Remove(row);
    rows_.clear();
    list->SetFixedHeight(kRowHeight);
    glb::ienterprise_mgr* ents = directory_manager();
    glb::iemployee_info* employee = nullptr;
    if (!ents || !ents->get_ent_member_info(ent_id, static_cast<uint32_t>(owner_.get_user_id()), &employee, false) ||
        !employee)
        return;
    if (employee_) employee_->release();
    employee_ = employee;
    const auto employee_ent = static_cast<uint32_t>(employee->get_ent_id());
    std::vector<std::wstring> departs;
    if (kx::ivec_dll* memberships = employee->memberships) {
        for (kx::interface_base* entry : *memberships->data())
            if (auto* membership = dynamic_cast<glb::idepart_member*>(entry))
                departs.push_back(kx::istr_text(membership->depart_id));
    }
    for (const std::wstring& depart_id : departs) {
        glb::idepart_info* depart = nullptr;
        if (!ents->get_depart_info_2(employee_ent, depart_id.c_str(), &depart, false) || !depart) continue;
        std::wstring path = depart->get_name() ? depart->get_name() : L"";
        std::wstring parent = depart->get_parent_id() ? depart->get_parent_id() : L"-1";
        depart->release();
        // Up to the root, each known parent in front ("0", the root, has no name of its own).
        for (int depth = 0; parent != L"-1" && depth < 64; ++depth) {
            glb::idepart_info* up = nullptr;
            if (!ents->get_depart_info_2(employee_ent, parent.c_str(), &up, false) || !up) break;
            if (parent != L"0") path = std::wstring(up->get_name() ? up->get_name() : L"") + L" > " + path;
            parent = up->get_parent_id() ? up->get_parent_id() : L"-1";
            up->release();
        }
        auto* row = new depart_item;
        list->Add(row);
        row->setup(employee_ent, depart_id, path, static_cast<uint32_t>(employee->get_user_id()),
                   employee->GetPosition(depart_id.c_str()));
        rows_.push_back(row);
    }
    if (!rows_.empty()) {
        if (show_headship()) {
            for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->SetPadding({0, 10, 0, 0});
            list->SetFixedHeight(static_cast<int>(rows_.size()) * kHeadshipRowHeight - 1);
        } else {
            list->SetFixedHeight(static_cast<int>(rows_.size()) * kRowHeight);
        }
    }
    show_member(kx::istr_text(employee->get_real_name()), kx::istr_text(employee->get_mobile()),
                kx::istr_text(employee->get_faxno()), kx::istr_text(employee->get_tel_office()),
                kx::istr_text(employee->get_tel_fix()), kx::istr_text(employee->get_email()));
}

void panel_single_enterprise_readonly::show_member(const std::wstring& name, const std::wstring& mobile,
                                                   const std::wstring& fax, const std::wstring& phone,
                                                   const std::wstring& extension, const std::wstring& email) {
    fill_member(name, mobile, fax, phone, extension, email, GetRoot());
}

void panel_single_enterprise_readonly::on_member(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != selected_ent() || static_cast<int32_t>(args.lParam) != owner_.get_user_id())
        return;
    auto* param = static_cast<kx::event_param*>(args.lpParam);
    auto answer = param ? std::static_pointer_cast<result::EnterUserInfoResult>(param->shared1) : nullptr;
    if (!answer) {
        QEL_LOG(kInfoLevel, L"panel_single_enterprise_readonly::OnEventGetEnterUserInfo(): lpParam null");
        return;
    }
    member_ = std::make_shared<parlo::types::EnterUserInfo>(answer->result);
    show_member(member_->realName, member_->mobile, member_->fax, member_->officePhone, member_->officePhoneExt,
                member_->email);
}

void panel_single_enterprise_readonly::on_directory(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) == selected_ent() && selected_ent() != 0) load_departments(selected_ent());
}

void panel_single_enterprise_readonly::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"btn_department") {
        for (depart_item* row : rows_)
            if (row->FindControl(L"btn_department") == msg.pSender) row->open_department();
        return;
    }
    if (msg.pSender->GetName() != L"btn_edit_info") return;
    auto* combo = dynamic_cast<UiLib::CComboUI*>(find(L"combo_enterprise"));
    if (combo && combo->GetCurSel() >= 0) owner_.set_enterprise_name(combo->GetItemAt(combo->GetCurSel())->GetText().GetData());
    owner_.show_enterprise_page(true, member_);
}

const UiLib::CNotifyPump::MessageMap* panel_single_enterprise_modify::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_single_enterprise_modify::OnClick),
                                 On(L"textchanged", nullptr, &panel_single_enterprise_modify::OnChanged)}};
    return &map;
}

void panel_single_enterprise_modify::init_edit_controls() {
    subscriptions_.push_back(std::make_unique<module_subscription>(ev::EVT_EDIT_ENT_USER_INFO_SUCCESS, [this](UiLib::EventArgs&) {
        if (owner_.is_my_card() && can_leave_edit()) leave_edit();
    }));
    subscriptions_.push_back(std::make_unique<module_subscription>(ev::EVT_EDIT_ENT_USER_INFO_FAILED, [this](UiLib::EventArgs& args) {
        auto* message = reinterpret_cast<kx::istr*>(args.lParam);
        if (!owner_.is_my_card() || !message || !message->c_str()) return;
        UiLib::CDuiString text;
        text.Format(card_text(L"msgbox_update_info_fail").c_str(), message->c_str());
        UiLib::MessageBoxW::Show(card_.GetHWND(), text.GetData(), card_text(L"msgbox_save_info").c_str(), 1, 1, 0);
        mark_changed();
    }));
}

void panel_single_enterprise_modify::OnChanged(UiLib::TNotifyUI& msg) {
    static const wchar_t* const watched[] = {L"edit_name", L"edit_mobile", L"edit_telephone",
                                             L"edit_extension", L"edit_fax", L"edit_email"};
    for (const wchar_t* name : watched)
        if (msg.pSender->GetName() == name) mark_changed();
}

void panel_single_enterprise_modify::UpdateEnterUserInfo(std::shared_ptr<parlo::types::EnterUserInfo> member) {
    if (!member) {
        QEL_LOG(kInfoLevel, L"panel_single_enterprise_modify::UpdateEnterUserInfo(): param invalid");
        return;
    }
    m_ptrEntUserInfo = std::move(member);
    fill_member(m_ptrEntUserInfo->realName, m_ptrEntUserInfo->mobile, m_ptrEntUserInfo->fax,
                m_ptrEntUserInfo->officePhone, m_ptrEntUserInfo->officePhoneExt, m_ptrEntUserInfo->email, GetRoot());
    mark_saved();
}

void panel_single_enterprise_modify::OnClick(UiLib::TNotifyUI& msg) {
    edit_click(msg);
}

void panel_single_enterprise_modify::leave_edit() {
    mark_saved();
    owner_.show_enterprise_page(false, nullptr);
}

void panel_single_enterprise_modify::DoSaveInfo() {
    // The member edit goes through the enterprise facade, so that is the one needed.
    pub::IImEnt* facade = services().ent;
    if (!facade) return;
    if (!m_ptrEntUserInfo) {
        QEL_LOG(kInfoLevel, L"panel_single_enterprise_modify::DoSaveInfo(): m_ptrEntUserInfo is null");
        return;
    }
    pub::IPubEnterUserInfo* edit = nullptr;
    if (!facade->CreateEnterUserInfo(&edit) || !edit) return;
    kx::iface_holder<pub::IPubEnterUserInfo> held(edit);
    bool changed = false;
    const struct {
        const wchar_t* field;
        const std::wstring* stored;
        bool (*check)(const std::wstring&);
        const wchar_t* refusal;
        kx::istr* target;
    } fields[] = {
        {L"edit_mobile", &m_ptrEntUserInfo->mobile, &check_mobile, L"msgbox_mobile_invalid", edit->mobile},
        {L"edit_telephone", &m_ptrEntUserInfo->officePhone, &check_phone, L"msgbox_work_phone_invalid",
         edit->officePhone},
        {L"edit_fax", &m_ptrEntUserInfo->fax, &check_phone, L"msgbox_fex_invalid", edit->fax},
        {L"edit_email", &m_ptrEntUserInfo->email, nullptr, nullptr, edit->email},
    };
    for (const auto& f : fields) {
        const std::wstring value = trim_blanks(text_of(f.field));
        if (value != *f.stored) {
            changed = true;
            // Only a changed, non-empty value is checked: a stored one goes again as it is.
            if (f.check && !value.empty() && !f.check(value)) {
                refuse_input(f.refusal, f.field);
                return;
            }
        }
        f.target->assign(value.c_str());
    }
    if (!changed) {
        leave_edit();
        return;
    }
    edit->enterId = m_ptrEntUserInfo->enterId;
    edit->userNumber = m_ptrEntUserInfo->userNumber;
    facade->EditEnterUserInfo(m_ptrEntUserInfo->enterId, edit);
    mark_saved();
}

}  // namespace qel::popkit
