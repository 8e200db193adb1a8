#pragma once

#include <list>
#include <string>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/event_center.h>

#include "picview/image_records.h"

namespace qel::picview {

// One thumbnail of the strip: an option carrying its picture's record, named "<msg_id>_<index>"
// like the picture's downloads, so a finished full-size download fills it too.
class CImageControlUI : public UiLib::COptionUI {
public:
    static constexpr int side = 46;
    static constexpr int widest = 100;
    explicit CImageControlUI(image_record record);
    const image_record& record() const { return record_; }

private:
    image_record record_;
};

// The thumbnail strip along the bottom of a maximized viewer: from the current picture towards
// newer ones, paged by the two arrows. It shares the image control's list. UI thread.
class CImageContainerUI : public UiLib::CHorizontalLayoutUI {
public:
    ~CImageContainerUI() override;
    UiLib::LPCTSTR GetClass() const override { return L"ImageContainer"; }
    // Registers the handler of finished downloads (thumbnails fill from them).
    void DoInit() override;

    // Builds the strip from `record` on (it must be one of `records`).
    void set_records(const image_record& record, const image_list& records);
    // The same list and current picture, without building.
    void update_records(const image_record& record, const image_list& records);
    void select_thumbnail(const image_record& record);
    // A page of newer pictures; a full strip is emptied first.
    void append_records(const std::vector<image_record>& records);
    // A page of older pictures (nearest first): each goes in front.
    void prepend_records(const std::vector<image_record>& records);
    // Removes the thumbnails of a message; the number left.
    int remove_message_thumbnails(const std::wstring& msg_id);
    CImageControlUI* find_thumbnail(const std::wstring& name) const;
    void drop_first_thumbnail();
    CImageControlUI* first_item() const;
    CImageControlUI* last_visible_item() const;
    void set_arrows_visible(bool visible);
    void update_arrow_tooltips(UiLib::POINT point);
    void remove_all_thumbnails();
    // The window is going: no more downloads reach the strip.
    void detach();

private:
    void build_from_current(const image_record& record);
    CImageControlUI* make_thumbnail(const image_record& record);
    void add_thumbnail(const image_record& record, bool at_front);
    void start_thumbnail_download(const image_record& record);
    void on_thumbnail_downloaded(UiLib::EventArgs& args);
    // Keeps the current thumbnail in view: items before it that do not fit are hidden.
    void show_current(CImageControlUI* thumbnail);
    int used_width() const;

    UiLib::CControlUI* btn_prev_slide_ = nullptr;
    UiLib::CControlUI* btn_next_slide_ = nullptr;
    image_list strip_records_;
    image_record current_;
    UiLib::EventHandler downloaded_handler_;
    bool registered_ = false;
    bool detached_ = false;
};

}  // namespace qel::picview
