#include "popkit/panel_file_record_impl.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/edit.h>
#include <uilib/file_dialog.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/message_box.h>
#include <uilib/window.h>
#include <uilib/window_geometry.h>

#include "interface/containers.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "popkit/check_boxes.h"
#include "popkit/listitem_file_record.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int32_t kWarnLevel = QEL_BUG | QEL_LM_WARN;
constexpr uint32_t kServiceCount = 100;
// A downloaded offline file is stored in the state the chat reads as received (the online
// transfers' 107 would read as an unknown state of an offline card).
constexpr int32_t kReceivedOffline = 4;
constexpr UiLib::UINT kRecallResult = 24231;
constexpr UiLib::UINT kRecalled = 24232;

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"panel_file_record", key).GetData();
}

std::wstring lowered(std::wstring value) {
    std::transform(value.begin(), value.end(), value.begin(), [](wchar_t c) { return std::towlower(c); });
    return value;
}

uint32_t number_of(const std::wstring& text) {
    return static_cast<uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
}

glb::ipemo_op* root() {
    const kx::statebank_wrapper* data = services().global_data;
    return data ? data->root.get() : nullptr;
}

// A new record-store object of the data store, the caller's reference; null without one.
data::irecv_file_record_op* new_record_op() {
    data::irecv_file_record_op* op = nullptr;
    return root() && root()->create_recv_file_record_op(&op) ? op : nullptr;
}

// The panel's root: wherever the layout places it, its floating loading cover lies over all of
// it (the cover's skin size is only its first one).
class file_record_root : public UiLib::CVerticalLayoutUI {
public:
    void SetPos(UiLib::RECT rc) override {
        CVerticalLayoutUI::SetPos(rc);
        cover();
    }
    void cover() {
        UiLib::CControlUI* loading = FindControl(L"layout_loading");
        if (loading && loading->IsVisible()) loading->SetPos(GetPos());
    }
};

}  // namespace

UiLib::CControlUI* panel_file_record_impl::CreateControl(UiLib::LPCTSTR class_name) {
    return std::wstring_view(class_name) == L"FileRecordRoot" ? new file_record_root : nullptr;
}

panel_file_record_impl::panel_file_record_impl() {
    handlers_.reserve(6);
    handlers_.emplace_back(kx::events::EVT_GET_FILE_RECORD_SUCCESS,
                           [this](UiLib::EventArgs& args) { on_file_records(args); });
    handlers_.emplace_back(kx::events::WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED,
                           [this](UiLib::EventArgs& args) { on_file_records_failed(args); });
    handlers_.emplace_back(kRecallResult, [this](UiLib::EventArgs& args) { on_recall_result(args); });
    handlers_.emplace_back(kRecalled, [this](UiLib::EventArgs& args) { on_recalled(args); });
    handlers_.emplace_back(FILEREC_STORED, [this](UiLib::EventArgs& args) { on_stored(args); });
    handlers_.emplace_back(kx::events::EVT_RECEIVED_FILE_STORED,
                           [this](UiLib::EventArgs&) { take_stored_receives(); });
}

panel_file_record_impl::~panel_file_record_impl() {
    if (registered_)
        for (auto& [id, handler] : handlers_) module_event_center().RemoveEvent(id, &handler);
    if (UiLib::VirtualWindowBase* host = GetVirtualParent()) host->RemoveVirtualWindow(this);
    if (stored_) stored_->release();
}

const UiLib::CNotifyPump::MessageMap* panel_file_record_impl::GetMessageMap() const {
    static const MessageMap map{IVirtualWindow::GetMessageMap(),
                                {On(L"click", nullptr, &panel_file_record_impl::on_click),
                                 On(L"selectchanged", nullptr, &panel_file_record_impl::on_select_changed),
                                 On(L"textchanged", L"edit_search", &panel_file_record_impl::on_text_changed),
                                 On(L"itemdbclick", nullptr, &panel_file_record_impl::on_item_dbclick),
                                 On(L"menu", nullptr, &panel_file_record_impl::on_menu)}};
    return &map;
}

bool panel_file_record_impl::create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                                          UiLib::VirtualWindowBase* host) {
    if (!session_id || !*session_id || !container || !*container || !host) return false;
    chat_type_ = chat_type;
    session_id_ = session_id;
    return host->AddVirtualWindow(container, this, -1) != nullptr;
}

bool panel_file_record_impl::create_panel_in(int32_t chat_type, const wchar_t* session_id,
                                             UiLib::CControlUI* container, UiLib::VirtualWindowBase* host) {
    return container && create_panel(chat_type, session_id, container->GetName().GetData(), host);
}

bool panel_file_record_impl::remove_panel(UiLib::VirtualWindowBase* host) {
    return host && host->RemoveVirtualWindow(this);
}

bool panel_file_record_impl::set_session(int32_t chat_type, const wchar_t* session_id) {
    chat_type_ = chat_type;
    session_id_ = session_id ? session_id : L"";
    ReloadLog();
    return true;
}

bool panel_file_record_impl::set_session_ex(int32_t chat_type, const wchar_t* session_id) {
    return set_session(chat_type, session_id);
}

void panel_file_record_impl::reload_log() {
    ReloadLog();
}

void panel_file_record_impl::DoInitVirtualWnd() {
    if (!registered_) {
        for (auto& [id, handler] : handlers_) module_event_center().RegisterEvent(id, &handler);
        registered_ = true;
    }
    UiLib::CControlUI* root_control = GetRoot();
    list_ = dynamic_cast<UiLib::CListUI*>(root_control->FindControl(L"list_files"));
    search_ = root_control->FindControl(L"edit_search");
    toolbar_ = root_control->FindControl(L"layout_toolbar");
    clear_search_ = root_control->FindControl(L"btn_clear_search");
    loading_ = root_control->FindControl(L"layout_loading");
    no_files_ = root_control->FindControl(L"label_no_files");
    if (clear_search_) clear_search_->SetVisible(false);
    if (auto* all = dynamic_cast<UiLib::CCheckBoxUI*>(root_control->FindControl(L"opt_check_all")))
        style_check_box(*all);
    if (!stored_) stored_ = new_record_op();
    ReloadLog();
}

bool panel_file_record_impl::loading() const {
    return loading_ && loading_->IsVisible();
}

void panel_file_record_impl::show_list_or_empty_line() {
    // A filter that leaves no row says so, as a conversation without files does: never a bare list.
    const bool none = records_.empty() || (list_ && list_->GetCount() == 0);
    if (no_files_) {
        no_files_->SetText(text(records_.empty() ? L"no_files" : L"no_match").c_str());
        no_files_->SetVisible(none);
    }
    if (list_) list_->SetVisible(!none);
}

void panel_file_record_impl::show_loading(bool shown) {
    if (!loading_) return;
    loading_->SetVisible(shown);
    if (auto* root = dynamic_cast<file_record_root*>(GetRoot())) root->cover();
}

std::vector<listitem_file_record*> panel_file_record_impl::rows() const {
    std::vector<listitem_file_record*> found;
    for (int i = 0; list_ && i < list_->GetCount(); ++i) {
        if (auto* row = dynamic_cast<listitem_file_record*>(list_->GetItemAt(i))) found.push_back(row);
    }
    return found;
}

std::wstring panel_file_record_impl::sender_name(const std::wstring& sender_id) const {
    const kx::statebank_wrapper* data = services().global_data;
    std::wstring name;
    if (data && chat_type_ == 3 && data->tribe_mgr) {
        kx::istr* found = nullptr;
        if (data->tribe_mgr->get_member_name(number_of(session_id_), number_of(sender_id), &found) && found) {
            name = kx::istr_text(found);
            found->release();
        }
    } else if (data && data->user_lst_mgr) {
        name = data->user_lst_mgr->get_user_record(number_of(sender_id));
    }
    return name.empty() ? sender_id : name;
}

void panel_file_record_impl::ReloadLog() {
    records_.clear();
    checked_.clear();
    menu_row_ = nullptr;
    if (list_) list_->RemoveAll();
    if (no_files_) no_files_->SetVisible(false);
    if (list_) list_->SetVisible(true);
    update_toolbar();
    const std::optional<int32_t> file_type = stored_file_type(chat_type_);
    if (!stored_) {
        QEL_LOG_ERROR(L"panel_file_record_impl::ReloadLog m_ptrDataFileRecord is nullptr");
    } else if (file_type) {
        kx::ivec_dll* found = nullptr;
        if (!stored_->get_records_by_user_id(session_id_.c_str(), *file_type, &found) || !found) {
            QEL_LOG_ERROR(
                L"panel_file_record_impl::ReloadLog get_records_by_user_id failed. sessionId=%ls, filtType=%d",
                session_id_.c_str(), *file_type);
        } else {
            kx::iface_holder<kx::ivec_dll> held(found);
            for (found->move_first(); !found->is_end(); found->move_next()) {
                auto* row = dynamic_cast<data::irecv_file_info*>(found->get());
                if (!row) continue;
                file_record_data record;
                record.msg_id = kx::istr_text(row->msgid);
                record.file_id = kx::istr_text(row->fileid);
                record.file_name = kx::istr_text(row->file_name);
                record.date = record_seconds(row->date_time);
                record.remote = row->offline == 1;
                record.size = row->size;
                record.path = kx::istr_text(row->file_path);
                record.sender_id = kx::istr_text(row->sender_id);
                record.sender_name = sender_name(record.sender_id);
                record.download_folder = kx::istr_text(row->download_path);
                record.is_folder = row->is_folder != 0;
                add_record(std::move(record));
            }
        }
    }
    sort_newest_first();
    const std::optional<uint32_t> list_type = service_list_type(chat_type_);
    if (!list_type) {
        QEL_LOG_ERROR(L"panel_file_record_impl::ReloadLog chat type is unknown!!! chat type: %d", chat_type_);
        return;
    }
    show_loading(true);
    request_ = services().im ? services().im->GetFileRecord(*list_type, number_of(session_id_), kServiceCount, 0,
                                                            std::numeric_limits<uint64_t>::max(), false)
                             : 0;
    sort_by_header(L"header_file_name", true);
}

void panel_file_record_impl::add_record(file_record_data record) {
    // A peer's name enters here: shown, opened, copied, deleted and stored only as its base name.
    record.file_name = record_file_name(record.file_name);
    const bool known = std::any_of(records_.begin(), records_.end(),
                                   [&](const file_record_data& kept) { return kept.msg_id == record.msg_id; });
    if (known) {
        QEL_LOG(kWarnLevel, L"msgid=%ls is exsit", record.msg_id.c_str());
        return;
    }
    records_.push_back(record);
    add_row(records_.back());
}

void panel_file_record_impl::add_row(const file_record_data& record) {
    if (list_) list_->Add(new listitem_file_record(record));
}

void panel_file_record_impl::sort_newest_first() {
    if (list_)
        list_->SortItems([](UiLib::CControlUI* a, UiLib::CControlUI* b) {
            const int64_t first = static_cast<listitem_file_record*>(a)->record().date;
            const int64_t second = static_cast<listitem_file_record*>(b)->record().date;
            return first > second ? -1 : first < second ? 1 : 0;
        });
}

void panel_file_record_impl::sort_by_header(const wchar_t* header, bool ascending) {
    if (!list_ || !GetRoot()) return;
    const std::wstring name = header;
    const auto key = [&](listitem_file_record* row) -> std::pair<int64_t, std::wstring> {
        if (name == L"header_file_size") return {row->record().size, L""};
        if (name == L"header_file_path") return {0, row->shown_path()};
        if (name == L"header_sender") return {0, row->record().sender_name};
        return {row->record().date, L""};
    };
    list_->SortItems([&](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const auto first = key(static_cast<listitem_file_record*>(a));
        const auto second = key(static_cast<listitem_file_record*>(b));
        const int order = first < second ? -1 : second < first ? 1 : 0;
        return ascending ? order : -order;
    });
    for (const wchar_t* each : {L"header_file_name", L"header_file_size", L"header_file_path", L"header_sender"}) {
        UiLib::CControlUI* item = GetRoot()->FindControl(each);
        if (!item) continue;
        if (name != each) {
            item->SetBkImage(L"");
            continue;
        }
        // The title's width is fixed; its place may not be laid out yet.
        const int width = item->GetFixedWidth() > 0 ? item->GetFixedWidth() : item->GetPos().right - item->GetPos().left;
        wchar_t image[160];
        std::swprintf(image, std::size(image), L"file='popkit/file_record/%ls.png' dest='%d,%d,%d,%d'",
                      ascending ? L"header_asc" : L"header_desc", width - 20, 12, width - 13, 16);
        item->SetBkImage(image);
    }
}

void panel_file_record_impl::on_file_records(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != request_) return;
    show_loading(false);
    auto* result = reinterpret_cast<pub::IOfflineFiles*>(args.lParam);
    if (!result) {
        QEL_LOG_ERROR(L"args.lParam is nullptr!!!");
        return;
    }
    for (const parlo::types::OfflineFileRecord& file : static_cast<pub::OfflineFilesImpl*>(result)->files) {
        file_record_data record;
        record.msg_id = file.msgId;
        record.file_name = file.fileName;
        record.date = static_cast<int64_t>(file.fileTime / 1000000);
        record.remote = true;
        record.size = file.fileSize;
        record.path = file.filePath;
        record.sender_id = std::to_wstring(file.senderId);
        record.sender_name = sender_name(record.sender_id);
        add_record(std::move(record));
    }
    sort_newest_first();
    show_list_or_empty_line();
}

void panel_file_record_impl::on_file_records_failed(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != request_) return;
    show_loading(false);
    QEL_LOG_ERROR(L"WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED");
    sort_newest_first();
    show_list_or_empty_line();
}

void panel_file_record_impl::on_recall_result(UiLib::EventArgs& args) {
    if (auto* result = reinterpret_cast<pub::IRevokeMessage*>(args.lParam))
        remove_recalled(static_cast<pub::RevokeMessageImpl*>(result)->msgId);
}

void panel_file_record_impl::on_recalled(UiLib::EventArgs& args) {
    const auto* received = pub::received_message(static_cast<const kx::event_param*>(args.lpParam));
    if (received && received->message) remove_recalled(received->message->msgId);
}

void panel_file_record_impl::remove_recalled(const std::wstring& msg_id) {
    for (listitem_file_record* row : rows()) {
        if (row->record().msg_id != msg_id) continue;
        remove_row(row);
        break;
    }
    const auto found = std::find_if(records_.begin(), records_.end(),
                                    [&](const file_record_data& record) { return record.msg_id == msg_id; });
    if (found != records_.end()) records_.erase(found);
}

void panel_file_record_impl::on_stored(UiLib::EventArgs& args) {
    auto stored = std::static_pointer_cast<stored_download>(args.spParam1);
    if (!stored) return;
    const auto found = std::find_if(records_.begin(), records_.end(),
                                    [&](const file_record_data& record) { return record.msg_id == stored->msg_id; });
    if (found == records_.end()) return;
    found->download_folder = stored->folder;
    if (!stored->name.empty()) found->file_name = stored->name;
    data::irecv_file_record_op* op = new_record_op();
    data::irecv_file_info* row = nullptr;
    if (!op || !root()->create_recv_file_info(&row) || !row) {
        if (op) op->release();
        return;
    }
    kx::iface_holder<data::irecv_file_record_op> held_op(op);
    kx::iface_holder<data::irecv_file_info> held_row(row);
    std::wstring receive_name;
    if ((chat_type_ == 0 || chat_type_ == 4) && services().global_data && services().global_data->person_mgr) {
        glb::iperson_info* person = nullptr;
        if (services().global_data->person_mgr->find_person(session_id_.c_str(), &person) && person) {
            receive_name = kx::istr_text(person->show_name);
            if (receive_name.empty()) receive_name = kx::istr_text(person->nickname);
            person->release();
        }
    }
    op->delete_by_msgid(found->msg_id.c_str());
    // Under the file's id, as the chat stores a file it received: its card and transfer list
    // read it by that id.
    row->fileid->assign(found->file_id.c_str());
    row->file_name->assign(found->file_name.c_str());
    row->sender_id->assign(found->sender_id.c_str());
    row->sender_name->assign(found->sender_name.c_str());
    row->receive_id->assign(session_id_.c_str());
    row->receive_name->assign(receive_name.c_str());
    row->date_time = found->date;
    row->size = found->size;
    row->offline = found->remote ? 1 : 0;
    row->file_path->assign(found->path.c_str());
    row->file_type = stored_file_type(chat_type_).value_or(chat_type_);
    row->trans_flag = 1;
    row->download_path->assign(found->download_folder.c_str());
    row->msgid->assign(found->msg_id.c_str());
    row->is_folder = 0;
    row->status = kReceivedOffline;
    if (!op->replace(row)) {
        QEL_LOG_ERROR(L"panel_file_record_impl::on_stored replace failed");
        return;
    }
    if (kx::imain* host = services().host)
        host->dispatch_sys_event(kx::events::type_data, kx::events::EVT_RECEIVED_FILE_STORED, 0, 0, nullptr);
}

// A file of a row received elsewhere (the chat's transfer list, another panel) shows as
// downloaded where the store says it lies.
void panel_file_record_impl::take_stored_receives() {
    if (!stored_) return;
    for (listitem_file_record* row : rows()) {
        const file_record_data& shown = row->record();
        if (!shown.remote || row->downloaded() || row->downloading() || shown.file_id.empty()) continue;
        data::irecv_file_info* found = nullptr;
        const bool stored = stored_->get_by_fileid(shown.file_id.c_str(), &found);
        kx::iface_holder<data::irecv_file_info> held(found);
        if (!stored || !found || found->offline != 1 || found->status != kReceivedOffline ||
            kx::istr_text(found->sender_id) != shown.sender_id)
            continue;
        const std::wstring folder = kx::istr_text(found->download_path);
        if (!row->take_received(folder, kx::istr_text(found->file_name))) continue;
        for (file_record_data& kept : records_)
            if (kept.msg_id == row->record().msg_id) kept = row->record();
    }
}

void panel_file_record_impl::update_toolbar() {
    if (toolbar_) toolbar_->SetVisible(!checked_.empty());
}

void panel_file_record_impl::remove_row(listitem_file_record* row) {
    checked_.erase(row);
    if (menu_row_ == row) menu_row_ = nullptr;
    if (list_) list_->Remove(row);
    update_toolbar();
}

listitem_file_record* panel_file_record_impl::selected_row() const {
    return list_ && list_->GetCurSel() >= 0 ? dynamic_cast<listitem_file_record*>(list_->GetItemAt(list_->GetCurSel()))
                                            : nullptr;
}

void panel_file_record_impl::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    // The toolbar's questions wait until the click has returned: a box's own loop must not run
    // under the clicked button (the answer removes rows around it).
    if (name == L"btn_delete") {
        after_handler([this] { delete_checked(); });
    } else if (name == L"btn_copy" || name == L"btn_forward") {
        after_handler([this] {
            UiLib::MessageBoxW::Show(box_owner(), text(L"forward_tip").c_str(), text(L"msgbox_tilte").c_str());
        });
    } else if (name == L"button_cancel_down") {
        for (UiLib::CControlUI* at = msg.pSender; at; at = at->GetParent()) {
            if (auto* row = dynamic_cast<listitem_file_record*>(at)) {
                row->cancel_download();
                break;
            }
        }
    } else if (auto* box = dynamic_cast<UiLib::CEditUI*>(search_); name == L"btn_clear_search" && box) {
        box->Clear();
    }
}

void panel_file_record_impl::after_handler(std::function<void()> step) {
    UiLib::Dispatcher::Post([alive = std::weak_ptr<char>(life_), step = std::move(step)] {
        if (!alive.expired()) step();
    });
}

void panel_file_record_impl::on_select_changed(UiLib::TNotifyUI& msg) {
    auto* box = dynamic_cast<UiLib::CCheckBoxUI*>(msg.pSender);
    if (!box) return;
    const std::wstring name = box->GetName().GetData();
    if (name == L"opt_check_all") {
        checked_.clear();
        const bool all = box->IsSelected();
        for (listitem_file_record* row : rows()) {
            if (auto* check = dynamic_cast<UiLib::CCheckBoxUI*>(row->FindControl(L"opt_check")))
                set_check_state(*check, all ? checked : unchecked);
            if (all) checked_.insert(row);
        }
    } else if (name == L"opt_check") {
        for (UiLib::CControlUI* at = box; at; at = at->GetParent()) {
            if (auto* row = dynamic_cast<listitem_file_record*>(at)) {
                if (box->IsSelected())
                    checked_.insert(row);
                else
                    checked_.erase(row);
                break;
            }
        }
    }
    update_toolbar();
}

void panel_file_record_impl::on_text_changed(UiLib::TNotifyUI& msg) {
    const std::wstring typed = msg.pSender ? msg.pSender->GetText().GetData() : L"";
    if (clear_search_) clear_search_->SetVisible(!typed.empty());
    checked_.clear();
    menu_row_ = nullptr;
    if (list_) list_->RemoveAll();
    const std::wstring key = lowered(typed);
    for (const file_record_data& record : records_) {
        if (key.empty() || lowered(record.file_name).find(key) != std::wstring::npos) add_row(record);
    }
    sort_newest_first();
    update_toolbar();
    show_list_or_empty_line();
}

void panel_file_record_impl::on_item_dbclick(UiLib::TNotifyUI& msg) {
    if (auto* row = dynamic_cast<listitem_file_record*>(msg.pSender)) row->open();
}

void panel_file_record_impl::on_menu(UiLib::TNotifyUI& msg) {
    menu_keeper_.Close();
    menu_row_ = selected_row();
    if (!menu_row_ || !GetPaintManager()) return;
    UiLib::POINT at{};
    UiLib::GetCursorPos(&at);
    menu_keeper_.Popup(L"popkit/menu_list_file_record.xml", at, 1, GetPaintManager()->GetPaintWindow());
    (void)msg;
}

void panel_file_record_impl::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element || !menu_row_) return;
    const std::wstring name = element->GetName().GetData();
    const file_record_data& record = menu_row_->record();
    const bool path_there = menu_row_->file_present();
    const bool downloading = record.remote && menu_row_->downloading();
    const bool fetchable = record.remote && !menu_row_->downloaded() && !menu_row_->downloading();
    if (name == L"menu_item_open") element->SetEnabled(!((!path_there && !record.remote) || downloading));
    if (name == L"menu_item_open_dir") element->SetEnabled(!(record.remote && !menu_row_->downloaded()));
    if (name == L"menu_item_copy") element->SetEnabled(path_there);
    if (name == L"menu_item_del") element->SetEnabled(!downloading);
    if (name == L"menu_item_cancel_down") element->SetVisible(downloading);
    if (name == L"menu_line_down" || name == L"menu_item_download" || name == L"menu_item_save_as")
        element->SetVisible(fetchable);
}

void panel_file_record_impl::OnMenuItemClick(UiLib::LPCTSTR item) {
    listitem_file_record* row = menu_row_;
    const std::wstring name = item ? item : L"";
    if (!row) return;
    if (name == L"menu_item_open") {
        row->open();
    } else if (name == L"menu_item_open_dir") {
        row->open_folder();
    } else if (name == L"menu_item_copy") {
        row->copy();
    } else if (name == L"menu_item_del") {
        delete_selected(row);
    } else if (name == L"menu_item_del_file") {
        delete_file_only(row);
    } else if (name == L"menu_item_cancel_down") {
        row->cancel_download();
    } else if (name == L"menu_item_download") {
        row->start_download(L"", false);
    } else if (name == L"menu_item_save_as") {
        UiLib::FileDialogRequest request;
        request.mode = UiLib::FileDialogMode::ChooseFolder;
        const std::vector<std::wstring> folder = UiLib::RunFileDialog(request);
        // A row removed while the dialog was up is no longer the menu's.
        if (!folder.empty() && menu_row_ == row) row->start_download(folder.front(), false);
    }
}

void panel_file_record_impl::delete_selected(listitem_file_record* row) {
    if (row->file_present()) {
        const int answer = UiLib::MessageBoxW::Show(
            box_owner(), text(L"msgbox_delete_file").c_str(), text(L"msgbox_tilte").c_str(),
            UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_QUESTION, 1, 0,
            text(L"msgbox_delete_with_file").c_str(), text(L"msgbox_delete_record_only").c_str());
        // Only that one file goes, never a folder.
        if (answer == UiLib::MessageBoxW::MBR_FIRST) row->delete_file();
    } else if (UiLib::MessageBoxW::Show(box_owner(), text(L"msgbox_delete_file_tip").c_str(),
                                        text(L"msgbox_tilte").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
                                        UiLib::MessageBoxW::MBI_QUESTION) !=
               UiLib::MessageBoxW::MBR_FIRST) {
        return;
    }
    remove_row(row);
}

UiLib::HWND panel_file_record_impl::box_owner() {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    return manager ? manager->GetPaintWindow() : nullptr;
}

// The file on disk goes, its record stays (删除 takes the record).
void panel_file_record_impl::delete_file_only(listitem_file_record* row) {
    if (!row->file_present()) {
        UiLib::MessageBoxW::Show(box_owner(), text(L"msgbox_delete_fail").c_str(), text(L"msgbox_tilte").c_str());
        return;
    }
    const std::weak_ptr<char> alive = life_;
    const int answer = UiLib::MessageBoxW::Show(
        box_owner(), text(L"msgbox_delete_file_only").c_str(), text(L"msgbox_tilte").c_str(),
        UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_QUESTION, 1);
    // The panel may have closed while the box was up, and a row removed meanwhile is no longer
    // the menu's.
    if (alive.expired() || answer != UiLib::MessageBoxW::MBR_FIRST || menu_row_ != row) return;
    if (!row->delete_file())
        UiLib::MessageBoxW::Show(box_owner(), text(L"msgbox_delete_file_failed").c_str(),
                                 text(L"msgbox_tilte").c_str());
}

void panel_file_record_impl::delete_checked() {
    if (checked_.empty()) return;
    const int answer = UiLib::MessageBoxW::Show(box_owner(), text(L"msgbox_delete_checked").c_str(),
                                                text(L"msgbox_delete_checked_title").c_str(),
                                                UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_QUESTION, 1);
    for (listitem_file_record* row : std::vector<listitem_file_record*>(checked_.begin(), checked_.end())) {
        // The answer decides: the files too, or the rows alone.
        if (answer == UiLib::MessageBoxW::MBR_FIRST) row->delete_file();
        remove_row(row);
    }
    checked_.clear();
    update_toolbar();
}

}  // namespace qel::popkit
