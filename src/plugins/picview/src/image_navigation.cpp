// The navigation side of the image control: the list of a conversation's pictures, which one is
// current, requests for more history, full-size downloads and recalled messages. Every handler
// runs on the UI thread (history results and finished downloads come through SendEvent), so the
// list and the controls have one thread.
#include <QFileInfo>
#include <cwchar>
#include <uilib/dui_string.h>
#include <uilib/paint_manager.h>

#include "framework/received_names.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "interface/url_file_event.h"
#include "picview/image_container.h"
#include "picview/image_ctrl.h"
#include "picview/plugin_context.h"
#include "picview/view_math.h"
#include "picview/viewer_host.h"

namespace qel::picview {

namespace {

// Opening a conversation and clicking the strip's arrows ask for this many records, while stepping
// past the end of the list asks for step_count. The count travels as a uint8_t, so neither value
// can exceed 255.
constexpr uint8_t initial_count = 50;
constexpr uint8_t step_count = 5;
// How far from the bottom of a maximized viewer the mouse brings the strip up.
constexpr int strip_band = 240;
// A page of the strip over the caller's own list.
constexpr size_t local_page_size = 20;
// Downloads the viewer starts carry this flag; the strip's own carry 0.
constexpr int32_t full_size_flag = 1;

// On success the caller holds a reference and has to release it, as request_image_records does. T
// must be the interface that name stands for, because the cast from void* checks nothing. Null
// means there is no host or the query failed.
template <class T>
T* ask_module(const wchar_t* module_id, const wchar_t* name) {
    void* found = nullptr;
    kx::imain* host = context().host;
    if (!host || !host->query_interface_ex(&found, module_id, name)) return nullptr;
    return static_cast<T*>(found);
}

}  // namespace

// source_ is replaced as a whole, so the request ids of the previous opening go with it and late
// answers to them no longer match in on_image_records. The comparison must come before that move.
// Another conversation gets a new list object instead of a cleared one, so whoever still shares
// the old list keeps it intact.
void CImageCtrlUI::reset_navigation(list_source next) {
    // Another conversation's pictures never join this one's list; the same one's keep what its
    // history said of its oldest picture.
    if (next.same_conversation(source_))
        next.oldest_time = source_.oldest_time;
    else
        records_ = std::make_shared<std::vector<image_record>>();
    source_ = std::move(next);
    current_.reset();
    find_controls();
}

// Mode 4 takes the neighbours from image_list and never asks for history. Other modes send a
// history request from msg_time, and on_image_records fills the list when the answer arrives;
// until then the picture is shown from path alone, with current_ empty. An empty path returns
// before anything is reset.
bool CImageCtrlUI::open_chat_image(const std::wstring& path, const chat_image_list& image_list,
                                   const std::wstring& session_id, const std::wstring& msg_id,
                                   int32_t session_type, int32_t mode, uint64_t msg_time) {
    if (path.empty()) return false;
    const bool callers_list = mode == 4;
    list_source conversation;
    conversation.session_id = session_id;
    conversation.session_type = session_type;
    conversation.msg_id = msg_id;
    conversation.asks_history = !callers_list;
    reset_navigation(std::move(conversation));
    if (callers_list) {
        records_ = records_of(image_list);
        find_current_record(path, msg_id);
        rebuild_strip();
    } else {
        source_.initial_request = request_image_records(msg_time, initial_count, false, true, false);
    }
    return open_local_file(path);
}

bool CImageCtrlUI::open_image(const std::wstring& url, const image_url_list& url_list,
                              const std::wstring& msg_id) {
    if (url.empty()) return false;
    list_source page;
    page.msg_id = msg_id;
    reset_navigation(std::move(page));
    records_ = records_of(url_list);
    find_current_record(url, msg_id);
    rebuild_strip();
    // For message "17" this is "17_0", the form image_name builds for index 0. The state takes the
    // name before the download starts, because on_image_downloaded accepts only a completion whose
    // text equals it.
    const std::wstring name = msg_id + L"_0";
    enter(shown::downloading{name});
    start_image_download(url, name);
    return true;
}

// Without a match current_ keeps its old value, so it has to be cleared beforehand when a stale
// record must not survive, as reset_navigation does.
void CImageCtrlUI::find_current_record(const std::wstring& path, const std::wstring& msg_id) {
    if (records_->empty() || msg_id.empty()) return;
    const std::wstring name = file_name_of(path);
    for (const auto& record : *records_) {
        // The chat names the copy of an address from the whole address; a local address names
        // its file itself.
        const std::wstring url = text_of(record->image_url);
        if (text_of(record->msg_id) == msg_id &&
            (kx::utility::address_copy_name(url) == name || url.find(name) != std::wstring::npos)) {
            current_ = record;
            return;
        }
    }
}

// Null means either that there is no newer picture or that one has only now been asked for. The
// answer to that request lengthens the list and the strip but does not move the view, so another
// step is needed to reach it.
image_record CImageCtrlUI::find_next_record(const image_record& record, bool fetch) {
    if (!record) return nullptr;
    const int at = index_of(records_, *record, true, false);
    if (at >= 0 && at + 1 < static_cast<int>(records_->size())) return (*records_)[at + 1];
    if (fetch && source_.more_newer)
        source_.newer_request =
            request_image_records(static_cast<uint64_t>(record->msg_time), step_count, false, false, false);
    return nullptr;
}

image_record CImageCtrlUI::find_previous_record(const image_record& record, bool fetch) {
    if (!record) return nullptr;
    const int at = index_of(records_, *record, false, false);
    if (at > 0) return (*records_)[at - 1];
    // Older records are asked for in descending order: on_image_records puts each one at the front
    // of the list and takes the last one as the oldest.
    if (fetch && source_.more_older)
        source_.older_request =
            request_image_records(static_cast<uint64_t>(record->msg_time), step_count, true, false, true);
    return nullptr;
}

// Returns 0 when nothing was asked. Callers store the result unchecked, since on_image_records
// ignores id 0. A stored result also replaces the earlier id of its kind, so only the latest
// request of each kind has its answer used.
uint32_t CImageCtrlUI::request_image_records(uint64_t time, uint8_t count, bool front, bool include_timestamp,
                                             bool is_desc) {
    if (!source_.asks_history || source_.session_id.empty()) return 0;
    // Once history has reported its end, nothing lies before oldest_time. With 800 stored, a
    // request for pictures before 800 stops here, while one for 850 goes out.
    if (front && time <= source_.oldest_time) return 0;
    auto* im = ask_module<pub::IImIm>(kx::module_ids::svcbridge, kx::interface_names::IImIm);
    if (!im) return 0;
    const auto session = static_cast<uint32_t>(std::wcstoul(source_.session_id.c_str(), nullptr, 10));
    const uint32_t id = im->GetMessageImageRecord(session, static_cast<uint32_t>(source_.session_type), time, count,
                                                  front, include_timestamp, is_desc);
    im->release();
    return id;
}

void CImageCtrlUI::on_image_records(UiLib::EventArgs& args) {
    const auto id = static_cast<uint32_t>(args.wParam);
    if (id == 0 || (id != source_.initial_request && id != source_.older_request && id != source_.newer_request))
        return;
    // The integer is first turned back into the interface pointer, and static_cast then finds the
    // implementation from it. Casting straight to the implementation would skip the address
    // adjustment needed when the base does not lie at offset 0.
    auto* result =
        static_cast<pub::MsgImageRecordInfoImpl*>(reinterpret_cast<pub::IMsgImageRecordInfo*>(args.lParam));
    if (!result) return;
    // An answer tells about one direction only. The other one is marked as possibly having more,
    // so that stepping that way asks again.
    if (result->front) {
        // Front pages come newest first: for times 900, 850, 800 and no more to come, 800 becomes
        // the oldest time. An empty page leaves it unchanged.
        if (!result->hasMore && !result->images.empty()) source_.oldest_time = result->images.back().msgTime;
        source_.more_older = result->hasMore;
        source_.more_newer = true;
    } else {
        source_.more_newer = result->hasMore;
        source_.more_older = true;
    }
    for (const auto& source : result->images) {
        image_record record = make_record(source);
        // Pages may overlap what the list already holds, for instance after the same conversation
        // was opened again. Message id and image index decide, whatever the address.
        if (!record || index_of(records_, *record, false, false) >= 0) continue;
        // The list runs from oldest to newest. Inserting a page of 30, 29, 28 one by one at the
        // front gives 28, 29, 30.
        if (result->front)
            records_->insert(records_->begin(), std::move(record));
        else
            records_->push_back(std::move(record));
    }
    if (id == source_.initial_request)
        on_initial_records(result->front);
    else if (controls_.strip && id == source_.older_request)
        controls_.strip->prepend_records(records_from(result->images));
    else if (controls_.strip && id == source_.newer_request)
        controls_.strip->append_records(records_from(result->images));
}

// The old thumbnails go first, so the strip is filled from the list alone. An empty list leaves
// the strip as it is.
void CImageCtrlUI::rebuild_strip() {
    if (!controls_.strip || records_->empty()) return;
    controls_.strip->remove_all_thumbnails();
    controls_.strip->set_records(current_, records_);
}

// If a picture is already current, the view moves to its neighbour on the side the page came from,
// or stays put when there is none. Otherwise the opened file is looked up among the new records,
// and the call for its predecessor matters only for the request it may send.
void CImageCtrlUI::on_initial_records(bool front) {
    if (current_) {
        image_record neighbour =
            front ? find_previous_record(current_, false) : find_next_record(current_, false);
        if (!neighbour) return;
        current_ = std::move(neighbour);
        if (controls_.strip) controls_.strip->select_thumbnail(current_);
    } else {
        find_current_record(image_path(), source_.msg_id);
        // Asks for older pictures when the opened one is the oldest known.
        find_previous_record(current_, true);
    }
    if (!current_) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"m_pCurrChatImgLogInfo is null!");
        return;
    }
    download_current(false);
    rebuild_strip();
}

void CImageCtrlUI::start_image_download(const std::wstring& url, const std::wstring& name) {
    start_url_download(url, name, full_size_flag);
}

// The name serves both as the download's name and as the state's key, so the state is entered
// before the download starts. The reload flag stays in the state until the download ends and is
// then handed to the decoder or the failed state.
void CImageCtrlUI::download_current(bool reload) {
    if (!current_) return;
    // Another picture is asked for: one still decoding belongs to the picture before, and the
    // new state drops it.
    const std::wstring name = image_name(*current_);
    enter(shown::downloading{name, reload});
    start_image_download(text_of(current_->image_url), name);
}

void CImageCtrlUI::on_image_downloaded(UiLib::EventArgs& args) {
    // lParam packs two halves: the upper 16 bits must be nonzero, and the lower 16 tell success.
    // 0x00010001 is a success, 0x00010000 a failure, and 0x00000001 is ignored.
    if (args.wParam != talkpane::url_file_downloaded_tag || ((args.lParam >> 16) & 0xFFFF) == 0) return;
    const auto* done = static_cast<const talkpane::url_file_downloaded*>(args.spParam1.get());
    if (!done) return;
    // Several pictures may be downloading: only the completion of the one asked last changes the view.
    const auto* downloading = std::get_if<shown::downloading>(&state_);
    if (!downloading || done->text != downloading->name) return;
    // Copied out now because downloading points into state_, and entering another state ends the
    // life of what it points to.
    const bool reload = downloading->reload;
    const bool success = (args.lParam & 0xFFFF) != 0;
    if (success && QFileInfo(QString::fromStdWString(done->path)).isFile()) {
        const picture_header header = read_picture_header(done->path);
        if (header.readable) {
            start_decode(done->path, header.size, true, reload);
            return;
        }
        // A file that arrived but has no readable picture header is deleted, and the view then
        // fails just as it does for an unsuccessful download.
        QFile::remove(QString::fromStdWString(done->path));
    }
    enter(shown::failed{{}, reload});
}

// Nothing changes while the next record is unknown, even if a request for it has just gone out.
// The caller's own lists never send one, as asks_history is false for them.
void CImageCtrlUI::show_next() {
    image_record next = find_next_record(current_, source_.asks_history);
    if (!next) return;
    current_ = std::move(next);
    if (controls_.strip) {
        controls_.strip->select_thumbnail(current_);
        // The current picture stays at the strip's left end.
        controls_.strip->drop_first_thumbnail();
    }
    download_current(false);
}

void CImageCtrlUI::show_previous() {
    image_record previous = find_previous_record(current_, source_.asks_history);
    if (!previous) return;
    current_ = std::move(previous);
    if (controls_.strip) controls_.strip->select_thumbnail(current_);
    download_current(false);
}

// current_ may become an object that is not in records_ itself; the later index_of lookups still
// find its place because they compare contents.
bool CImageCtrlUI::show_thumbnail(const std::wstring& name) {
    CImageControlUI* thumbnail = controls_.strip ? controls_.strip->find_thumbnail(name) : nullptr;
    if (!thumbnail || !thumbnail->record()) return false;
    current_ = thumbnail->record();
    controls_.strip->select_thumbnail(current_);
    download_current(false);
    return true;
}

// Returns the nearest records first, without the named one. With ten records and the name at index
// 5, before gives 4, 3, 2, 1, 0, and otherwise 6, 7, 8, 9. The older page thus has the same
// newest-first order as a front page of history. An unknown or empty name gives an empty page.
std::vector<image_record> CImageCtrlUI::local_page(const std::wstring& name, bool before,
                                                   size_t count) const {
    std::vector<image_record> page;
    const int total = static_cast<int>(records_->size());
    int at = -1;
    for (int step = 0; step < total && at < 0; ++step) {
        const int i = before ? total - 1 - step : step;
        if (image_name(*(*records_)[i]) == name) at = i;
    }
    if (at < 0) return page;
    for (int i = before ? at - 1 : at + 1; i >= 0 && i < total && page.size() < count; i += before ? -1 : 1)
        page.push_back((*records_)[i]);
    return page;
}

// Pages from the strip's first thumbnail, not from the current picture, which is only the fallback
// name for a strip without items. Neither arrow changes current_.
void CImageCtrlUI::OnClickPrevSlide() {
    if (!controls_.strip) return;
    CImageControlUI* first = controls_.strip->first_item();
    if (!source_.asks_history) {
        const std::wstring name =
            first ? std::wstring(first->GetName().GetData()) : (current_ ? image_name(*current_) : L"");
        controls_.strip->prepend_records(local_page(name, true, local_page_size));
        return;
    }
    // A time of 0 sends no request, because request_image_records refuses a front request whose
    // time is not above oldest_time.
    const uint64_t time = first && first->record() ? static_cast<uint64_t>(first->record()->msg_time) : 0;
    if (time == 0) QEL_LOG(QEL_BUG | QEL_LM_WARN, L"OnClickPrevSlide msg_time == 0");
    source_.older_request = request_image_records(time, initial_count, true, false, true);
}

// The counterpart for newer pictures starts from the last visible thumbnail. It does not consult
// more_newer, so a click can ask history even after a page said it was the last.
void CImageCtrlUI::OnClickNextSlide() {
    if (!controls_.strip) return;
    CImageControlUI* last = controls_.strip->last_visible_item();
    if (!source_.asks_history) {
        const std::wstring name =
            last ? std::wstring(last->GetName().GetData()) : (current_ ? image_name(*current_) : L"");
        controls_.strip->append_records(local_page(name, false, local_page_size));
        return;
    }
    const uint64_t time = last && last->record() ? static_cast<uint64_t>(last->record()->msg_time) : 0;
    source_.newer_request = request_image_records(time, initial_count, false, false, false);
}

void CImageCtrlUI::hide_strip() {
    if (controls_.strip) controls_.strip->set_arrows_visible(false);
}

void CImageCtrlUI::reload() {
    download_current(true);
}

// The strip receives the changed list before the selection, so the thumbnail is selected against
// the current records. A null record changes nothing.
bool CImageCtrlUI::show_record(const image_record& record) {
    if (!record) return false;
    current_ = record;
    if (controls_.strip) {
        controls_.strip->update_records(current_, records_);
        controls_.strip->select_thumbnail(current_);
    }
    download_current(false);
    return true;
}

// Returns true only if records were removed. The neighbour is chosen before the erase, while the
// indices still hold, and its shared ownership keeps it usable afterwards. For messages A, B, B, C
// with the first B current, C is shown next; without C it would be A.
bool CImageCtrlUI::remove_message_images(const std::wstring& msg_id) {
    if (!current_) return false;
    // The picture shown next when the current one goes: the nearest newer one of another message,
    // else the nearest older one.
    image_record neighbour;
    const int at = index_of(records_, *current_, true, false);
    const int count = static_cast<int>(records_->size());
    for (int i = at + 1; at >= 0 && i < count && !neighbour; ++i)
        if (text_of((*records_)[i]->msg_id) != msg_id) neighbour = (*records_)[i];
    for (int i = at - 1; i >= 0 && !neighbour; --i)
        if (text_of((*records_)[i]->msg_id) != msg_id) neighbour = (*records_)[i];
    const size_t before = records_->size();
    std::erase_if(*records_, [&](const image_record& record) { return text_of(record->msg_id) == msg_id; });
    if (records_->size() == before) return false;
    if (records_->empty()) {
        if (host_) host_->close_viewer();
        return true;
    }
    if (controls_.strip) controls_.strip->remove_message_thumbnails(msg_id);
    // If another message's picture is current, only the list and strip shrink and the view stays.
    if (text_of(current_->msg_id) == msg_id) {
        show_record(neighbour);
    }
    return true;
}

// A current picture missing from the list counts as first, and is_last treats it as last too. At
// index 0 it is first only once history has no older pages. The search runs from the back, so with
// duplicates the last copy decides.
bool CImageCtrlUI::is_first() const {
    if (!current_) return false;
    const int at = index_of(records_, *current_, false, true);
    return at < 0 || (at == 0 && !source_.more_older);
}

bool CImageCtrlUI::is_last() const {
    if (!current_) return false;
    const int at = index_of(records_, *current_, false, false);
    return at < 0 || (at + 1 == static_cast<int>(records_->size()) && !source_.more_newer);
}

void CImageCtrlUI::update_edge_buttons(UiLib::POINT point, const UiLib::RECT& top) {
    const bool listed = !records_->empty();
    UiLib::RECT left = m_rcItem;
    left.right = left.left + edge_band;
    UiLib::RECT right = m_rcItem;
    right.left = right.right - edge_band;
    // The strip comes up near the bottom of a maximized viewer.
    if (controls_.strip) {
        // With a client height of 1000, the strip is requested from y = 760 downwards.
        const int client_height = m_pManager ? m_pManager->GetClientSize().cy : 0;
        controls_.strip->set_arrows_visible(listed && host_ && host_->is_maximized() &&
                                   point.y >= client_height - strip_band);
    }
    // Read after the strip was updated above, so the edge buttons give way to the strip as it is
    // now.
    const bool in_strip = controls_.strip && controls_.strip->IsVisible() && point_in(controls_.strip->GetPos(), point);
    const bool clear_of_top = !point_in(top, point) && !in_strip;
    if (controls_.btn_previous) {
        // At the ends of the list the buttons remain available and only their tooltips change.
        controls_.btn_previous->SetVisible(listed && clear_of_top && point_in(left, point));
        controls_.btn_previous->SetToolTip(is_first() ? L"<langid::start>" : L"<langid::previous>");
    }
    if (controls_.btn_next) {
        controls_.btn_next->SetVisible(listed && clear_of_top && point_in(right, point));
        controls_.btn_next->SetToolTip(is_last() ? L"<langid::end>" : L"<langid::next>");
    }
}

}  // namespace qel::picview
