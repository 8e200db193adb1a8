/*
 * Keeps the viewer's strip of thumbnails in step with the list of records and its current one. A
 * thumbnail first shows a loading picture; its download is started under the image's name, and the
 * completion event bearing the same name fills it, so that name is the key joining record, control
 * and file. The list and the current record can change without the controls being rebuilt, and the
 * strip may hold only part of the list. After `detach` no event reaches it any more.
 */
#include "picview/image_container.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <uilib/paint_manager.h>

#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "interface/url_file_event.h"
#include "picview/picture_file.h"
#include "picview/plugin_context.h"
#include "picview/view_math.h"

namespace qel::picview {

namespace {

constexpr const wchar_t* loading_picture = L"picview\\Button\\preview_loading.png";
constexpr const wchar_t* failed_picture = L"picview\\Button\\preview_faile.png";
// The strip's own downloads carry flag 0: they never change the shown picture.
constexpr int32_t thumbnail_flag = 0;

}  // namespace

CImageControlUI::CImageControlUI(image_record record) : record_(std::move(record)) {
    // `find_thumbnail` searches by this name, and download results are matched to the control
    // through it.
    SetName(image_name(*record_).c_str());
    SetBkImage(loading_picture);
    SetAttribute(L"hotimage", L"file='picview\\Button\\preview_hover.png' corner='2,0,2,0'");
    SetAttribute(L"pushedimage", L"file='picview\\Button\\preview_down.png' corner='2,0,2,0'");
    SetAttribute(L"selectedimage", L"file='picview\\Button\\preview_down.png' corner='2,0,2,0'");
    SetFixedHeight(side);
    SetFixedWidth(side);
    // Nothing in this code deselects the previous thumbnail when another is selected: that rests
    // on the shared group.
    SetGroup(L"tab_setting_option");
}

CImageContainerUI::~CImageContainerUI() {
    detach();
}

void CImageContainerUI::DoInit() {
    // A second call would register the handler twice, and one after `detach` would register it
    // again on a strip that is being taken down.
    if (registered_ || detached_) return;
    // Kept in a member because the event center is given its address, and the removal in `detach`
    // must pass the same one.
    downloaded_handler_ = [this](UiLib::EventArgs& args) { on_thumbnail_downloaded(args); };
    UiLib::EventCenter::GetInstance().RegisterEvent(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                    &downloaded_handler_);
    registered_ = true;
}

// Can run more than once: the image control calls it while the window goes, and the destructor
// calls it again, when `registered_` is already false.
void CImageContainerUI::detach() {
    if (registered_)
        UiLib::EventCenter::GetInstance().RemoveEvent(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                      &downloaded_handler_);
    registered_ = false;
    detached_ = true;
    btn_prev_slide_ = btn_next_slide_ = nullptr;
}

// The arrows are looked up before the arguments are checked, so even a call with an empty list
// refreshes them.
void CImageContainerUI::set_records(const image_record& record, const image_list& records) {
    if (m_pManager) {
        btn_prev_slide_ = m_pManager->FindControl(L"btn_prev_slide");
        btn_next_slide_ = m_pManager->FindControl(L"btn_next_slide");
    }
    if (!record || !records || records->empty()) return;
    update_records(record, records);
    build_from_current(record);
}

// Changes only the list and the current record; the thumbnails already in the strip stay until
// they are rebuilt, added to or removed.
void CImageContainerUI::update_records(const image_record& record, const image_list& records) {
    if (!record || !records || records->empty()) return;
    strip_records_ = records;
    current_ = record;
}

void CImageContainerUI::remove_all_thumbnails() {
    RemoveAll();
}

// Starts the strip at `record`: for a list A, B, C, D and record C it holds C and D. The record
// itself is searched for, not an equal image, and when it is not in the list the strip stays as it
// was.
void CImageContainerUI::build_from_current(const image_record& record) {
    if (!strip_records_ || !record) return;
    const auto from = std::find(strip_records_->begin(), strip_records_->end(), record);
    if (from == strip_records_->end()) return;
    RemoveAll();
    for (auto it = from; it != strip_records_->end(); ++it) {
        // An image that occurs twice in the list gets one thumbnail, since two controls of one
        // name could not be told apart.
        if (find_thumbnail(image_name(**it))) continue;
        Add(make_thumbnail(*it));
        start_thumbnail_download(*it);
    }
}

CImageControlUI* CImageContainerUI::make_thumbnail(const image_record& record) {
    return new CImageControlUI(record);
}

void CImageContainerUI::add_thumbnail(const image_record& record, bool at_front) {
    if (!record || find_thumbnail(image_name(*record))) return;
    CImageControlUI* thumbnail = make_thumbnail(record);
    AddAt(thumbnail, at_front ? 0 : GetCount());
    start_thumbnail_download(record);
    if (current_ && same_image(*record, *current_)) thumbnail->Selected(true);
}

void CImageContainerUI::select_thumbnail(const image_record& record) {
    if (!record) return;
    current_ = record;
    CImageControlUI* thumbnail = find_thumbnail(image_name(*record));
    if (!thumbnail) {
        // Filled by the picture's own full-size download, which bears the same name.
        thumbnail = make_thumbnail(record);
        AddAt(thumbnail, 0);
    }
    // It may have been hidden by `show_current` to make room for another one.
    thumbnail->SetVisible(true);
    thumbnail->Selected(true);
}

int CImageContainerUI::used_width() const {
    int used = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CControlUI* item = GetItemAt(i);
        if (!item->IsVisible()) continue;
        used += item->GetFixedWidth() > 0 ? item->GetFixedWidth() : CImageControlUI::widest;
    }
    return used;
}

// With a strip 600 wide, 590 used leaves 10 and clears it, while 589 used leaves 11 and the new
// thumbnails join the old ones.
void CImageContainerUI::append_records(const std::vector<image_record>& records) {
    // A full strip starts the new page on an empty one.
    if (m_rcItem.right - m_rcItem.left - used_width() <= 10) RemoveAll();
    for (const auto& record : records) add_thumbnail(record, false);
}

// Each record goes to the very front, so a, b, c put before x give c, b, a, x: the vector has to
// run from the record nearest the strip outwards.
void CImageContainerUI::prepend_records(const std::vector<image_record>& records) {
    for (const auto& record : records) add_thumbnail(record, true);
}

int CImageContainerUI::remove_message_thumbnails(const std::wstring& msg_id) {
    // Counts down so that a removal does not shift the items still to be looked at. The returned
    // count tells the caller whether the strip is now empty.
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto* thumbnail = dynamic_cast<CImageControlUI*>(GetItemAt(i));
        if (thumbnail && text_of(thumbnail->record()->msg_id) == msg_id) Remove(thumbnail);
    }
    return GetCount();
}

CImageControlUI* CImageContainerUI::find_thumbnail(const std::wstring& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        auto* thumbnail = dynamic_cast<CImageControlUI*>(GetItemAt(i));
        if (thumbnail && thumbnail->GetName().GetData() == name) return thumbnail;
    }
    return nullptr;
}

void CImageContainerUI::drop_first_thumbnail() {
    if (GetCount() > 0) Remove(GetItemAt(0));
}

CImageControlUI* CImageContainerUI::first_item() const {
    return GetCount() > 0 ? dynamic_cast<CImageControlUI*>(GetItemAt(0)) : nullptr;
}

// Adds up laid-out widths until the strip is filled, so the result may be cut by the edge: items
// of 80 in a strip of 200 sum to 80, 160, 240, which gives the third. When they all fit it is the
// last item, and null for an empty strip. The positions are valid only after a layout.
CImageControlUI* CImageContainerUI::last_visible_item() const {
    const int strip_width = m_rcItem.right - m_rcItem.left;
    int sum = 0;
    for (int i = 0; i < GetCount(); ++i) {
        sum += GetItemAt(i)->GetPos().right - GetItemAt(i)->GetPos().left;
        if (sum >= strip_width) return dynamic_cast<CImageControlUI*>(GetItemAt(i));
    }
    return GetCount() > 0 ? dynamic_cast<CImageControlUI*>(GetItemAt(GetCount() - 1)) : nullptr;
}

void CImageContainerUI::set_arrows_visible(bool visible) {
    if (btn_prev_slide_) btn_prev_slide_->SetVisible(visible);
    if (btn_next_slide_) btn_next_slide_->SetVisible(visible);
    SetVisible(visible);
}

void CImageContainerUI::update_arrow_tooltips(UiLib::POINT point) {
    if (!IsVisible()) return;
    // An empty list counts as being at both ends, so either arrow then shows its end-of-list text.
    const bool empty = !strip_records_ || strip_records_->empty();
    if (btn_prev_slide_ && point_in(btn_prev_slide_->GetPos(), point)) {
        const bool first = empty || (current_ && same_image(*current_, *strip_records_->front()));
        btn_prev_slide_->SetToolTip(first ? L"<langid::first_page>" : L"<langid::prev_slide>");
    }
    if (btn_next_slide_ && point_in(btn_next_slide_->GetPos(), point)) {
        const bool last = empty || (current_ && same_image(*current_, *strip_records_->back()));
        btn_next_slide_->SetToolTip(last ? L"<langid::last_page>" : L"<langid::next_slide>");
    }
}

void CImageContainerUI::start_thumbnail_download(const image_record& record) {
    start_url_download(text_of(record->image_url), image_name(*record), thumbnail_flag);
}

void CImageContainerUI::on_thumbnail_downloaded(UiLib::EventArgs& args) {
    // The tag tells what `spParam1` points to, so it must be checked before the cast below.
    if (args.wParam != talkpane::url_file_downloaded_tag) return;
    const auto* done = static_cast<const talkpane::url_file_downloaded*>(args.spParam1.get());
    if (!done || done->text.empty()) return;
    CImageControlUI* thumbnail = find_thumbnail(done->text);
    if (!thumbnail) return;
    const QString path = QString::fromStdWString(done->path);
    // Only the header is read here. A zero low word of `lParam` or an absent file gives the same
    // unreadable header as a file no reader takes.
    const picture_header header =
        (args.lParam & 0xFFFF) && QFile::exists(path) ? read_picture_header(done->path) : picture_header{};
    if (!header.readable) {
        // A delivered file that cannot be read is deleted so that it is not found again under this
        // name; with a zero low word the file is left alone.
        if (QFile::exists(path) && (args.lParam & 0xFFFF)) QFile::remove(path);
        thumbnail->SetBkImage(failed_picture);
    } else {
        // Keeps the aspect at the fixed height: 800 x 600 gives 4/3 of `side`, 300 x 600 half of
        // it, and a very wide picture is cut to `widest`.
        const int width =
            static_cast<int>(double(CImageControlUI::side) * header.size.width() / header.size.height());
        thumbnail->SetFixedWidth(std::min(width, CImageControlUI::widest));
        thumbnail->SetBkImage(done->path.c_str());
    }
    // The current thumbnail's width may just have changed, so the room to its left is worked out
    // again.
    if (current_ && thumbnail->record() == current_) show_current(thumbnail);
}

// Walks left from the thumbnail and hides what no longer fits, so that it stays in view. With a
// strip of 200 and widths 90, 80 and 70, the last one current, the sums are 70, 150 and 240: the
// first is hidden. The sum never shrinks, so everything further left is hidden too.
void CImageContainerUI::show_current(CImageControlUI* thumbnail) {
    thumbnail->Selected(true);
    thumbnail->SetVisible(true);
    const int strip_width = m_rcItem.right - m_rcItem.left;
    int sum = 0;
    for (int i = GetItemIndex(thumbnail); i >= 0; --i) {
        CControlUI* item = GetItemAt(i);
        sum += item->GetFixedWidth();
        if (sum > strip_width) item->SetVisible(false);
    }
}

}  // namespace qel::picview
