/*
 * Fills a scrolling list with the business notices of one chosen type, newest first. show_curr_sel
 * empties the page and asks the notice centre for the first notices; they come back as events, a
 * page at a time or singly, and both kinds pass through add_busi_item and then reorder. Pictures
 * take a separate path: fetch_image files a request under a number, an event brings that number
 * back with the outcome, and the handler passes the picture to its card. cards_, separator_ and
 * new_count_ have to agree, because the place of the separator and the new marks are computed from
 * them.
 */
#include "homeview/dlg_busi_notice_panel.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <uilib/button.h>

#include "framework/text.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_texts.h"
#include "httpwrap/http_client_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "notice_pictures/picture_fetch.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

constexpr int32_t page_size = 20;
constexpr int column_width = 420;

// A card without a notice, such as the separator, counts as time 0 and so sorts below notices with
// a positive time.
int64_t time_of(const BusiNoticeItemBase* card) {
    return card && card->notice() ? card->notice()->sendTime : 0;
}

// The process-wide key of every image request.
uint32_t next_request_key() {
    // Keys start at 1. Image events go through a shared event centre, so two panels must not use
    // the same number: a panel ignores a key it does not find in requests_.
    static uint32_t counter = 0;
    return ++counter;
}

// Null while the shared data or its notice centre is missing; callers test the result before use.
glb::inotice_center_mgr* notice_center() {
    auto* data = services().global_data;
    return data ? data->notice_center.get() : nullptr;
}

}  // namespace

// The handlers are members because the event centre is given their addresses, and remove_events
// has to pass the same addresses again. They capture this, so none may stay registered after the
// panel is gone.
dlg_busi_notice_panel::dlg_busi_notice_panel() {
    notice_handler_ = [this](UiLib::EventArgs& args) { on_recv_busi_notice(args); };
    notices_handler_ = [this](UiLib::EventArgs& args) { on_recv_busi_notices(args); };
    ready_handler_ = [this](UiLib::EventArgs& args) { on_image_ready(args); };
    failed_handler_ = [this](UiLib::EventArgs& args) { on_image_failed(args); };
    date_handler_ = [this](UiLib::EventArgs& args) { on_date_changed(args); };
    read_handler_ = [this](UiLib::EventArgs& args) { on_busi_notice_open(args); };
}

// The events go first, so that no handler runs on a panel whose maps and cards are being taken
// down.
dlg_busi_notice_panel::~dlg_busi_notice_panel() {
    remove_events();
    // Downloads still running end here: no worker outlives the page.
    downloads_.stop();
    requests_.clear();
    waiting_.clear();
    if (http_) http_->release();
}

const UiLib::CNotifyPump::MessageMap* dlg_busi_notice_panel::GetMessageMap() const {
    // The list's "scroll" notices need nothing here: the list itself asks for pages.
    static const MessageMap map{nullptr, {On(L"click", nullptr, &dlg_busi_notice_panel::OnClick)}};
    return &map;
}

UiLib::CDuiString dlg_busi_notice_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/busi_notice_panel.xml");
}

// A null or unknown name gives null; this panel supplies just the one control class of its own.
UiLib::CControlUI* dlg_busi_notice_panel::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wcscmp(name, L"ver_busi_notice_layout") == 0 ? new ver_busi_notice_layout : nullptr;
}

// Any control may be missing from the skin, so later code tests the pointers found here. Events
// are registered at the end, when list_ and http_ are already set.
void dlg_busi_notice_panel::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    list_ = root ? dynamic_cast<ver_busi_notice_layout*>(root->FindControl(L"ver_info_list")) : nullptr;
    btn_new_msg_ = root ? dynamic_cast<UiLib::CButtonUI*>(root->FindControl(L"panel_btn_new_msg")) : nullptr;
    layout_new_msg_ = root ? root->FindControl(L"layout_new_msg") : nullptr;
    if (list_) {
        list_->set_owner(this);
        list_->set_centred_column(column_width);
    }
    // In this class the pointer only decides whether pictures are requested at all: download
    // leaves at once without it, while the transfers go to downloads_ with the host. The
    // destructor releases it.
    http_ = kx::query_module_as<curl::http_client_interface>(services().host, kx::module_ids::httpwrap);
    register_events();
}

void dlg_busi_notice_panel::register_events() {
    UiLib::EventCenter& center = get_event_center();
    center.RegisterEvent(ev::EVT_DATE_CHANGED, &date_handler_);
    center.RegisterEvent(ev::EVT_BIZ_NOTICE, &notice_handler_);
    center.RegisterEvent(ev::EVT_BIZ_NOTICE_MSGS, &notices_handler_);
    center.RegisterEvent(ev::EVT_NOTICE_IMAGE_READY, &ready_handler_);
    center.RegisterEvent(ev::EVT_NOTICE_IMAGE_FAILED, &failed_handler_);
    center.RegisterEvent(ev::EVT_NOTICE_TYPE_READ, &read_handler_);
}

// Mirrors register_events pair by pair. An event added to one needs its line in the other, or the
// centre would keep the address of a destroyed handler.
void dlg_busi_notice_panel::remove_events() {
    UiLib::EventCenter& center = get_event_center();
    center.RemoveEvent(ev::EVT_DATE_CHANGED, &date_handler_);
    center.RemoveEvent(ev::EVT_BIZ_NOTICE, &notice_handler_);
    center.RemoveEvent(ev::EVT_BIZ_NOTICE_MSGS, &notices_handler_);
    center.RemoveEvent(ev::EVT_NOTICE_IMAGE_READY, &ready_handler_);
    center.RemoveEvent(ev::EVT_NOTICE_IMAGE_FAILED, &failed_handler_);
    center.RemoveEvent(ev::EVT_NOTICE_TYPE_READ, &read_handler_);
}

// Switches the page to another notice type, or loads the same one afresh. A null code is logged
// and leaves the present page as it is.
void dlg_busi_notice_panel::show_curr_sel(const wchar_t* type_code) {
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::show_curr_sel(LPCTSTR msg_type) msg_type is null!");
        return;
    }
    separator_added_ = false;
    glb::inotice_center_mgr* center = notice_center();
    // Read once per selection. Afterwards the panel keeps the number itself: live unread notices
    // raise it and a click on the bar sets it to 0.
    new_count_ = center ? center->GetUnreadCountByType(type_code) : 0;
    QEL_LOG_INFO(L"dlg_busi_notice_panel::show_curr_sel(LPCTSTR msg_type) msg_type=%ls count=%d!", type_code,
                 new_count_);
    // -1 means that no notice has been seen yet; the first one replaces it whatever its time.
    oldest_time_ = -1;
    // Events for the old cards may still be under way. With their keys forgotten,
    // answered_requests returns nothing for them and no handler reaches a card that the list has
    // dropped.
    requests_.clear();
    waiting_.clear();
    type_code_ = type_code;
    // cards_ and separator_ are plain pointers to controls in the list, so they are dropped before
    // RemoveAll takes the controls out.
    cards_.clear();
    separator_ = nullptr;
    if (layout_new_msg_) layout_new_msg_->SetVisible(false);
    if (list_) {
        list_->RemoveAll();
        list_->SetScrollPos(UiLib::SIZE{0, 0});
    }
    if (center) center->GetBizNotices(type_code_.c_str(), -1, page_size);
    // The list starts at its top, where the new notices are: no bar to offer them.
    if (new_count_ > 0) AddNewMsgItem();
}

void dlg_busi_notice_panel::show_new_msg_bar() {
    // The bar offers the new notices only while they are scrolled out of sight above; the list
    // scrolled back to its top hides it.
    const bool out_of_sight = list_ && list_->GetScrollPos().cy > 0;
    if (layout_new_msg_) layout_new_msg_->SetVisible(new_count_ > 0 && out_of_sight);
}

void dlg_busi_notice_panel::hide_new_msg_bar() {
    if (layout_new_msg_) layout_new_msg_->SetVisible(false);
}

// Passes on the smallest sendTime met so far, or -1 if nothing has arrived, which is the same
// request as the first page. Notices that come a second time are dropped by add_busi_item.
void dlg_busi_notice_panel::load_older_page() {
    glb::inotice_center_mgr* center = notice_center();
    if (!center || type_code_.empty()) return;
    center->GetBizNotices(type_code_.c_str(), oldest_time_, page_size);
}

// Adds the line that parts new notices from old ones, at most once. A notice of kind "history"
// gets a card of the same class, so it counts as present too.
void dlg_busi_notice_panel::AddNewMsgItem() {
    QEL_LOG_DEBUG(L"enter into %ls", L"dlg_busi_notice_panel::AddNewMsgItem");
    const bool present = std::any_of(cards_.begin(), cards_.end(), [](BusiNoticeItemBase* card) {
        return dynamic_cast<BusiNoticeItemNew*>(card) != nullptr;
    });
    if (!present && list_) {
        const std::wstring text = language_text(L"busi_notice", L"new_busi_msg");
        if (BusiNoticeItemNew* card =
                BusiNoticeItemNew::create(GetPaintManager(), L"homeview/BusiNoticeItemNew.xml", text.c_str())) {
            list_->Add(card);
            card->Display();
            // Hidden at first; reorder shows it once an older notice stands below it.
            card->SetVisible(false);
            cards_.push_back(card);
            separator_ = card;
            separator_added_ = true;
        }
    }
    QEL_LOG_DEBUG(L"leaving %ls", L"dlg_busi_notice_panel::AddNewMsgItem");
}

// Picks the card class by templateCode. The notice must not be null, which add_busi_item has
// checked. An unknown code still yields a text card that says so, so the notice keeps its place in
// the list.
BusiNoticeItemBase* dlg_busi_notice_panel::make_card(data::IBizNoticeInfo* notice) {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    const std::wstring kind = kx::istr_text(notice->templateCode);
    if (kind == L"single_text_general")
        return BusiNoticeItemSingleImage::create(manager, L"homeview/BusiNoticeItemSingleImage.xml", notice);
    if (kind == L"multi_graph_general")
        return BusiNoticeItemMultiImage::create(manager, L"homeview/BusiNoticeItemMultiImage.xml", notice);
    if (kind == L"pure_text_bill")
        return BusiNoticeItemBill::create(manager, L"homeview/BusiNoticeItemBill.xml", notice);
    BusiNoticeItemBase* card = nullptr;
    if (kind == L"history") {
        card = BusiNoticeItemNew::create(manager, L"homeview/BusiNoticeItemNew.xml", language_text(L"busi_notice", L"new_busi_msg").c_str());
    } else {
        card = BusiNoticeItemText::create(manager, L"homeview/BusiNoticeItemText.xml",
                                          language_text(L"busi_notice", L"unknown_busi_msg").c_str());
    }
    // These cards show no field of their notice, but the page orders and matches them by it.
    if (card) card->keep_notice(notice);
    return card;
}

// Returns true only if a new card went into the list. Both callers count by this result, so null
// notices, duplicates and failed cards must return false.
bool dlg_busi_notice_panel::add_busi_item(data::IBizNoticeInfo* notice, bool is_new) {
    if (!notice) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::add_busi_item bizInfo is null!");
        return false;
    }
    // Done before the duplicate test, so a page of known notices still moves the bound back. From
    // -1, times 500, 300 and 400 give 500, then 300, then still 300.
    if (oldest_time_ == -1 || notice->sendTime < oldest_time_) oldest_time_ = notice->sendTime;
    const std::wstring id = kx::istr_text(notice->msgId);
    // Notices are matched by the text of msgId; the separator has no notice and is skipped.
    const bool shown = std::any_of(cards_.begin(), cards_.end(), [&](BusiNoticeItemBase* card) {
        return card->notice() && kx::istr_text(card->notice()->msgId) == id;
    });
    if (shown) {
        // Subject and summary are private content: their lengths only.
        QEL_LOG_INFO(
            L"dlg_busi_notice_panel::add_busi_item msgid=%ls is exist, subject length=%zu, summary length=%zu, "
            L"return!",
            id.c_str(), kx::istr_text(notice->subject).size(), kx::istr_text(notice->summary).size());
        return false;
    }
    BusiNoticeItemBase* card = list_ ? make_card(notice) : nullptr;
    if (!card) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::add_busi_item pBaseItem is null!");
        return false;
    }
    list_->Add(card);
    card->Display();
    const std::wstring kind = kx::istr_text(notice->templateCode);
    if (kind == L"single_text_general") download(card, notice, 0);
    if (kind == L"multi_graph_general") download(card, notice, 1);
    cards_.push_back(card);
    card->set_new_flag(is_new);
    return true;
}

// Sorts cards_ and gives the list the same order. With five notices, two of them new, the
// separator comes last in cards_ because of its time 0 and is then moved to index 2; 6 > 3, so it
// shows. With just the two new ones, 3 > 3 fails and it stays hidden.
void dlg_busi_notice_panel::reorder() {
    // A stable sort keeps notices with the same time in their present order, so they do not swap
    // places on a later call.
    std::stable_sort(cards_.begin(), cards_.end(), [](const BusiNoticeItemBase* left, const BusiNoticeItemBase* right) {
        return time_of(left) > time_of(right);
    });
    if (!list_) return;
    int position = 0;
    for (BusiNoticeItemBase* card : cards_) {
        if (card == separator_) {
            // It parts new from old: shown only with at least one older notice below it.
            list_->SetItemIndex(card, new_count_);
            card->SetVisible(static_cast<int32_t>(cards_.size()) > new_count_ + 1);
        } else {
            list_->SetItemIndex(card, position);
        }
        ++position;
    }
}

// Takes one live notice, whose pointer comes in wParam. Notices of another type, or any that
// arrive before a type is chosen, are ignored.
void dlg_busi_notice_panel::on_recv_busi_notice(UiLib::EventArgs& args) {
    QEL_TRACE_SCOPE(L"dlg_busi_notice_panel::on_recv_busi_notice()");
    auto* notice = reinterpret_cast<data::IBizNoticeInfo*>(args.wParam);
    if (!notice) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::on_recv_busi_notice pBizInfo is null!");
        return;
    }
    if (type_code_.empty() || kx::istr_text(notice->bizTypeCode) != type_code_) return;
    // Only a notice that got its card counts as new: the same notice again (live after a page)
    // would put the separator one place too low.
    if (add_busi_item(notice, true) && notice->isRead == 0) ++new_count_;
    reorder();
    show_new_msg_bar();
}

// Takes a page of notices from wParam and its type code from lParam. The code is compared because
// the user may have changed to another type since the request; such a late answer is dropped.
void dlg_busi_notice_panel::on_recv_busi_notices(UiLib::EventArgs& args) {
    QEL_TRACE_SCOPE(L"dlg_busi_notice_panel::on_recv_busi_notices()");
    auto* notices = reinterpret_cast<kx::ivec_dll*>(args.wParam);
    auto* type_code = reinterpret_cast<kx::istr*>(args.lParam);
    if (!notices) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::on_recv_busi_notices pVecDll is null!");
        return;
    }
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_busi_notice_panel::on_recv_busi_notices sTypeCode is null!");
        return;
    }
    QEL_LOG_INFO(L"dlg_busi_notice_panel::on_recv_busi_notices()");
    if (type_code_.empty() || kx::istr_text(type_code) != type_code_) return;
    std::vector<data::IBizNoticeInfo*> page;
    for (notices->move_first(); !notices->is_end(); notices->move_next())
        if (kx::interface_base* record = notices->get()) page.push_back(static_cast<data::IBizNoticeInfo*>(record));
    // The new marks below are given by position, so the page must run from newest to oldest before
    // its cards are made.
    std::stable_sort(page.begin(), page.end(), [](const data::IBizNoticeInfo* left, const data::IBizNoticeInfo* right) {
        return left->sendTime > right->sendTime;
    });
    // The 1-based position of the next real notice: the separator takes a place once it is there.
    int32_t position = static_cast<int32_t>(cards_.size()) + (separator_added_ ? 0 : 1);
    // With three unread and the separator in place, the first page starts at position 1: three
    // notices are marked new and the fourth is not. A later page that finds 21 cards starts at 21
    // and marks none. A duplicate does not use up a position.
    for (data::IBizNoticeInfo* notice : page)
        if (add_busi_item(notice, new_count_ >= position)) ++position;
    reorder();
}

// Sorting goes by sendTime and not by the calendar day, so the order stays and reorder is not
// needed.
void dlg_busi_notice_panel::on_date_changed(UiLib::EventArgs&) {
    for (BusiNoticeItemBase* card : cards_) card->refresh();
}

void dlg_busi_notice_panel::on_busi_notice_open(UiLib::EventArgs&) {
    QEL_TRACE_SCOPE(L"dlg_busi_notice_panel::on_busi_notice_open()");
}

// Handles the bar that offers new notices: hides it, returns to the top of the list and reports
// the type as read. Clicks on other controls are ignored.
void dlg_busi_notice_panel::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"panel_btn_new_msg") return;
    hide_new_msg_bar();
    // Counting starts afresh here, so the bar can return only after another unread notice has
    // arrived.
    new_count_ = 0;
    if (list_) list_->SetScrollPos(UiLib::SIZE{0, 0});
    kx::imain* host = services().host;
    if (!host) return;
    // The string's reference goes with the event.
    auto* code = new kx::str_impl(type_code_);
    kx::event_param param;
    // The same string travels twice, as obj1 and as the pointer in the numeric argument.
    param.obj1 = code;
    host->dispatch_sys_event(ev::type_data, ev::EVT_NOTICE_TYPE_READ, reinterpret_cast<intptr_t>(code), 0, &param);
}

// Mode 0 fetches the notice's main picture as index 0. Mode 1 also fetches the pictures listed in
// multiContent, each under the position that multi_content_pictures gives it.
void dlg_busi_notice_panel::download(BusiNoticeItemBase* card, data::IBizNoticeInfo* notice, int mode) {
    if (!http_) return;
    fetch_image(kx::istr_text(notice->imageUrl), card, 0);
    if (mode != 1) return;
    for (const auto& [position, url] : multi_content_pictures(kx::istr_text(notice->multiContent)))
        fetch_image(url, card, position);
}

// Reports an outcome known without a download. It takes the same way as a worker's answer, so
// cards get their pictures in the two image handlers and nowhere else in this class.
void dlg_busi_notice_panel::post_image_event(int32_t event_id, uint32_t key) {
    get_event_center().PostEvent(static_cast<UiLib::UINT>(event_id), key);
}

// Settles a picture in a fixed order: no cache file name means failure, a download under way is
// joined, a usable file is taken, and only then is a download started. An empty address makes no
// request and no event.
void dlg_busi_notice_panel::fetch_image(const std::wstring& url, BusiNoticeItemBase* card, int index) {
    if (url.empty()) return;
    kx::imain* host = services().host;
    const std::wstring file = notice_pictures::cached_picture_file(host, url);
    const uint32_t key = next_request_key();
    // Entered before any event is posted, since the handlers find the card by this key.
    requests_[key] = image_request{card, index, file};
    if (file.empty()) {
        post_image_event(ev::EVT_NOTICE_IMAGE_FAILED, key);
        return;
    }
    // One download per file: a second card with the same picture waits for the first. It joins
    // before it looks at the file, which the first's worker may be renaming into place meanwhile:
    // a look that found no picture yet would remove the one that came a moment later.
    if (const auto waiting = waiting_.find(file); waiting != waiting_.end()) {
        waiting->second.push_back(key);
        return;
    }
    if (notice_pictures::is_usable_picture(file)) {
        post_image_event(ev::EVT_NOTICE_IMAGE_READY, key);
        return;
    }
    // What lies there is missing or unusable. Removing a missing file merely fails, and the result
    // is not needed.
    std::remove(kx::utility::wide_to_utf8(file).c_str());
    // Only web pictures: a service-given "file://" address must not copy a local file here.
    if (!notice_pictures::is_web_address(url)) {
        QEL_LOG_INFO(L"dlg_busi_notice_panel::download_image(): refused, not http or https, url length[%zu]",
                     url.size());
        post_image_event(ev::EVT_NOTICE_IMAGE_FAILED, key);
        return;
    }
    // This key becomes the front of the queue; its event will answer for the keys that join later.
    waiting_[file].push_back(key);
    // The callback holds copies and no pointer to the panel. It leaves requests_ and waiting_
    // alone and just posts the key.
    downloads_.start(host, url, file, [key, url, file](bool fetched) {
        QEL_LOG_INFO(L"dlg_busi_notice_panel::download_image(): bret[%d], url[%ls], file[%ls]", fetched ? 1 : 0,
                     notice_pictures::loggable_address(url).c_str(), file.c_str());
        get_event_center().PostEvent(
            static_cast<UiLib::UINT>(fetched ? ev::EVT_NOTICE_IMAGE_READY : ev::EVT_NOTICE_IMAGE_FAILED), key);
    });
}

// Turns one event into the requests it settles. If keys 7 and 9 wait for one file, the event for 7
// returns both and closes the queue. A key from before the last show_curr_sel is unknown and
// returns none.
std::vector<uint32_t> dlg_busi_notice_panel::answered_requests(uint32_t key) {
    const auto request = requests_.find(key);
    if (request == requests_.end()) return {};
    const auto waiting = waiting_.find(request->second.file);
    // A key that is not at the front of a queue, such as one answered from the cache, speaks for
    // itself alone.
    if (waiting == waiting_.end() || waiting->second.empty() || waiting->second.front() != key) return {key};
    std::vector<uint32_t> keys = std::move(waiting->second);
    waiting_.erase(waiting);
    return keys;
}

void dlg_busi_notice_panel::on_image_ready(UiLib::EventArgs& args) {
    for (uint32_t key : answered_requests(static_cast<uint32_t>(args.wParam))) {
        // The lookup cannot miss: a waiting key was entered in requests_ first, and the two maps
        // are cleared together.
        const image_request& request = requests_.at(key);
        request.card->set_image(request.file.c_str(), request.index);
    }
}

// One failed download marks every card that waited for the file, each at its own picture index.
void dlg_busi_notice_panel::on_image_failed(UiLib::EventArgs& args) {
    for (uint32_t key : answered_requests(static_cast<uint32_t>(args.wParam))) requests_.at(key).card->set_image_failed(requests_.at(key).index);
}

}  // namespace qel::homeview
