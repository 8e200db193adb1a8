#pragma once

#include <functional>
#include <uilib/button.h>
#include <uilib/virtual_window.h>

namespace qel::browser {

// One tab of the tabbed browser window: an option of the group "cefbrowser_tabs" with the page's
// icon and, while selected or under the mouse, a close box. It owns its page.
class CBrowserTabUI : public UiLib::COptionUI {
public:
    using close_callback = std::function<void(CBrowserTabUI*)>;

    explicit CBrowserTabUI(int id);
    ~CBrowserTabUI() override;

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    void SetPos(UiLib::RECT rc) override;
    void SetText(UiLib::LPCTSTR text) override;
    void Selected(bool selected) override;
    UiLib::CDuiString GetToolTip() const override;

    void set_page(UiLib::IVirtualWindow* page) { page_ = page; }
    UiLib::IVirtualWindow* page() const { return page_; }
    void set_id(int id) { id_ = id; }
    int id() const { return id_; }
    void set_close_callback(close_callback callback) { on_close_ = std::move(callback); }
    const UiLib::RECT& close_rect() const { return close_rect_; }
    // A one-pixel line at the right edge, in the border colour, parting the tab from the next.
    void set_parting_line(bool shown);
    bool parting_line() const { return parting_line_; }

protected:
    // Selected 0xFFF2F2F2, under the mouse or pressed 0xFFFFFFFF, else the tab's own colour.
    void PaintBkColor(QPainter& painter) override;
    void PaintBorder(QPainter& painter) override;
    void PaintStatusImage(QPainter& painter) override;

private:
    // The tab's text padding for the close box shown or not.
    void pad_for_close(bool shown);
    void set_window_title() const;
    // Draws `image` at `dest` (client pixels); an image that cannot be drawn is dropped.
    void draw_at(QPainter& painter, UiLib::CDuiString& image, const UiLib::RECT& dest);

    UiLib::CDuiString close_normal_ = L"browser/image/close_normal.png";
    UiLib::CDuiString close_hover_ = L"browser/image/close_hover.png";
    UiLib::CDuiString close_down_ = L"browser/image/close_down.png";
    UiLib::CDuiString icon_ = L"browser/image/web_def_icon.png";
    int icon_size_;
    int close_size_;
    int close_spacing_;
    bool show_close_ = false;
    bool over_close_ = false;
    bool pressed_close_ = false;
    bool parting_line_ = false;
    UiLib::RECT close_rect_{};
    close_callback on_close_;
    UiLib::IVirtualWindow* page_ = nullptr;
    int id_;
};

}  // namespace qel::browser
