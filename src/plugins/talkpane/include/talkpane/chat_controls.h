#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uilib/button.h"
#include "uilib/container.h"
#include "uilib/event_center.h"
#include "uilib/list.h"
#include "uilib/rich_edit.h"

namespace UiLib {
class CLabelUI;
}  // namespace UiLib


namespace qel::talkpane {

// The conversation's background: tiles of the product name and the user's name (with the last
// four digits of the user id) rising from left to right behind the messages. Enabled by the UI
// configuration "show_chat_water_bg".
class CChatBackgroundUI : public UiLib::CContainerUI {
public:
    CChatBackgroundUI();
    ~CChatBackgroundUI() override;

    UiLib::LPCTSTR GetClass() const override;
    void DoPaint(QPainter& painter, const UiLib::RECT& rcPaint) override;

    // Reads the user's name again; true when the tile text changed.
    bool UpdateWatermarkText();
    const std::wstring& watermark_text() const { return user_text_; }
    bool enabled() const { return enabled_; }

private:
    // A tile's inked part and where it stands in the tile: the transparent rest is not drawn.
    struct Tile {
        QImage ink;
        QPoint offset;
    };
    // Shared by every view of the thread: each conversation view draws the same two tiles.
    static std::shared_ptr<const Tile> KeptTile(const std::wstring& text);
    static std::wstring FittedText(const std::wstring& name, const std::wstring& id);

    std::shared_ptr<const Tile> product_tile_;
    std::shared_ptr<const Tile> user_tile_;
    bool enabled_ = true;
    std::wstring user_text_;
    UiLib::EventHandler on_name_changed_;
};

// The tile text: `name` followed by the last four characters of `user_id`, the name shortened
// from its end while `fits` refuses the text.
std::wstring make_watermark_text(const std::wstring& name, const std::wstring& user_id,
                            const std::function<bool(const std::wstring&)>& fits);

// The input box: a rich edit whose web pictures are downloaded before they replace a loading
// placeholder.
class CChatEditUI : public UiLib::CRichEditUI {
public:
    ~CChatEditUI() override;
    // 0 when nothing was inserted. An emoticon (id 0 or more) stands at the height of the box's
    // text; a picture shows whole within the box.
    int InsertImage(const std::wstring& path, int id);
    // The extension InsertImage reads from a web path ("tmp" when its last part has no dot).
    static std::wstring web_extension(const std::wstring& url);

private:
    UiLib::SIZE largest_shown(int id) const;
};

// The tip bar floating at the top of the message area: a persistent status bar (kind 0, hidden
// when closed) or a removable notice (kind 1, removed from its container when closed).
class CChatMessageTipUI : public UiLib::CHorizontalLayoutUI {
public:
    explicit CChatMessageTipUI(uint8_t kind);
    ~CChatMessageTipUI() override;

    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    // Its width follows the message area's.
    void SetPos(UiLib::RECT rc) override;

    void ShowText(const std::wstring& text, int seconds);
    void ShowFormatted(const std::wstring& format, const std::wstring& argument);
    void ShowMention(const std::wstring& text, const std::wstring& msg_id, int64_t msg_time,
                     const std::wstring& head_image);
    void Close();

    const std::wstring& msg_id() const { return msg_id_; }
    int64_t msg_time() const { return msg_time_; }
    uint8_t kind() const { return kind_; }
    UiLib::UINT check_timer() const { return check_timer_; }
    UiLib::UINT display_timer() const { return display_timer_; }
    std::wstring text() const;

    // The text's width in the text label's font (no wrapping).
    virtual int MeasureText(const std::wstring& text);

private:
    UiLib::CLabelUI* icon_ = nullptr;
    UiLib::CLabelUI* label_ = nullptr;
    UiLib::CButtonUI* close_ = nullptr;
    std::wstring msg_id_;
    int64_t msg_time_ = 0;
    uint8_t kind_;
    UiLib::UINT display_timer_;
    UiLib::UINT check_timer_;
    UiLib::EventHandler on_tip_command_;
    UiLib::EventHandler on_packet_arrived_;
};

// The shortened argument of ShowFormatted: "..." six characters before the argument's end, then
// the characters before the "..." taken away while `fits` refuses; it stops when nothing is
// left to take.
std::wstring shorten_tip_argument(const std::wstring& format, const std::wstring& argument,
                                  const std::function<bool(const std::wstring&)>& fits);

// A head image with a foreground picture over it (the presence overlay), attribute "foreimage".
class CHeadButtonUI : public UiLib::CButtonUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    void SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) override;
    void SetForeImage(const std::wstring& image);
    const std::wstring& GetForeImage() const { return fore_image_; }

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    std::wstring fore_image_;
};

// The merged list of the chat main window.
class CListChatUI : public UiLib::CListUI {};

}  // namespace qel::talkpane
