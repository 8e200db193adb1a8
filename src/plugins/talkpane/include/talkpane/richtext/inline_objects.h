#pragma once

#include <QFont>
#include <memory>
#include <string>
#include <uilib/container.h>
#include <uilib/gif.h>
#include <uilib/notify.h>
#include <vector>

#include "talkpane/richtext/shaped_text.h"

class QPainter;

namespace UiLib {
class CButtonUI;
class CPaintManagerUI;
}  // namespace UiLib

// Inline objects of a message bubble's rich text: text runs, links, e-mail addresses, phone
// numbers, search keys, pictures, emoticons and mentions. The view's parser places them, sets
// their text, sizes and load state, and asks them to draw; they never lay out text themselves.
namespace UiLib::RichUI {

// What a link reports to its item's listener: kind 3 link, 4 phone number, 5 e-mail address or
// search key, and the link target.
struct item_event {
    int kind = 0;
    std::wstring text;
};

class IRichItemListener {
public:
    virtual ~IRichItemListener() = default;
    virtual void OnItemEvent(const item_event& event) = 0;
};

// A text item of the conversation view: the container that holds a message's inline objects
// (their child controls are added to it) and tells its listener of link clicks.
class CRichTextItemUI : public CContainerUI {
public:
    void SetListener(IRichItemListener* listener) { listener_ = listener; }
    IRichItemListener* GetListener() const { return listener_; }
    // The message is the user's own.
    bool own_message = false;

private:
    IRichItemListener* listener_ = nullptr;
};

enum ole_kind {
    kind_link = 0,
    kind_phone = 1,
    kind_email = 2,
    kind_search_key = 3,
    kind_mention = 4,
    kind_picture = 5,
    kind_face = 6,
    kind_text = 7
};

class COLE {
public:
    virtual ~COLE() = default;
    virtual int kind() const = 0;
    virtual void draw(QPainter& painter, const RECT& item, CPaintManagerUI* manager, CControlUI* owner) = 0;
    virtual void handle_event(TEventUI& event);
    virtual void set_owner(CContainerUI* owner) { owner_ = owner; }
    void set_size(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void set_tag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    virtual void set_text(const std::wstring& text) { text_ = text; }
    void set_selected(bool selected) { selected_ = selected; }
    void set_highlighted(bool highlighted) { highlighted_ = highlighted; }
    // Scale to a width or a height keeping the aspect; both answer the size with margins.
    virtual SIZE fit_width(int width);
    virtual SIZE fit_height(int height);
    SIZE size_with_margins() const;
    virtual SIZE natural_size_with_margins() const { return size_with_margins(); }
    const std::wstring& text() const { return text_; }
    const RECT& drawn_rect() const { return drawn_; }
    CContainerUI* owner() const { return owner_; }
    SIZE size() const { return SIZE{width_, height_}; }
    // Text runs have none; pictures and mentions keep theirs.
    virtual RECT margin() const { return RECT{}; }

protected:
    int tag_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool selected_ = false;
    bool highlighted_ = false;
    std::wstring text_;
    RECT drawn_{};
    CContainerUI* owner_ = nullptr;
};

class CTextOLEImpl : public COLE {
public:
    static constexpr unsigned kStyleLink = 0x01;
    static constexpr unsigned kStylePressedOver = 0x10;
    static constexpr unsigned kStylePressed = 0x40;

    int kind() const override { return kind_text; }
    void draw(QPainter& painter, const RECT& item, CPaintManagerUI* manager, CControlUI* owner) override;
    void set_font(const QFont& font) { font_ = font; }
    void set_style(unsigned style) { style_ = style; }
    void set_text_color(uint32_t color) { text_color_ = color; }
    unsigned style() const { return style_; }
    // The text's width in the piece's font, from the shape its paints draw.
    int shaped_width() { return shaped_.width(text_, font_); }
    // What the advances of its units add up to, from the same shape.
    int shaped_advances_sum() { return shaped_.advances_sum(text_, font_); }

protected:
    bool is_link_kind() const { return kind() == kind_link || kind() == kind_email || kind() == kind_phone; }
    QFont font_;
    unsigned style_ = 0;
    uint32_t link_color_ = 0xff008eff;
    uint32_t text_color_ = 0xff333333;

private:
    ShapedText shaped_;
};

class CUrlOleImpl : public CTextOLEImpl {
public:
    CUrlOleImpl() { text_color_ = link_color_; }
    int kind() const override { return kind_link; }
    void handle_event(TEventUI& event) override;
    void set_target(const std::wstring& target) { target_ = target; }
    const std::wstring& target() const { return target_; }
    // Its characters' advances in the link font, measured when asked (not for every link made).
    std::vector<int> char_widths() const;
    // Reports the click to the owner item's listener; always true.
    bool activate();

protected:
    virtual int event_kind() const { return 3; }

private:
    bool inside(POINT pt) const;
    std::wstring target_;
};

class CEmailOleImpl : public CUrlOleImpl {
public:
    int kind() const override { return kind_email; }

protected:
    int event_kind() const override { return 5; }
};

class CPhoneNumberImpl : public CUrlOleImpl {
public:
    int kind() const override { return kind_phone; }

protected:
    int event_kind() const override { return 4; }
};

class CSearchKeyOleImpl : public CUrlOleImpl {
public:
    int kind() const override { return kind_search_key; }

protected:
    int event_kind() const override { return 5; }
};

// 0 loaded, 1 loading, 2 failed.
enum picture_state { picture_loaded = 0, picture_loading = 1, picture_failed = 2 };

class CImageOLEImpl : public COLE {
public:
    CImageOLEImpl();
    ~CImageOLEImpl() override;
    int kind() const override { return kind_picture; }
    void draw(QPainter& painter, const RECT& item, CPaintManagerUI* manager, CControlUI* owner) override;
    void handle_event(TEventUI& event) override;
    // An animated picture (or none: the default picture) becomes the animation with its first
    // frame's size; any other path becomes the static picture. An absolute path starts with "/".
    void set_text(const std::wstring& path) override;
    SIZE fit_width(int width) override;
    SIZE fit_height(int height) override;
    SIZE natural_size_with_margins() const override;
    void set_margin(const RECT& margin) { margin_ = margin; }
    RECT margin() const override { return margin_; }
    virtual void set_natural_size(SIZE size);
    void set_load_state(picture_state state);
    picture_state load_state() const { return state_; }
    void set_bool_property(bool value) { made_rare().bool_property = value; }
    bool bool_property() const { return rare().bool_property; }
    void set_string_property(const std::wstring& value) { made_rare().string_property = value; }
    const std::wstring& string_property() const { return rare().string_property; }
    CButtonUI* retry_button() const { return rare().retry; }
    const std::wstring& static_path() const { return static_path_; }
    // Where the picture comes from (its address before a local copy exists).
    void set_source(const std::wstring& source);
    const std::wstring& source() const { return rare().source; }

private:
    // What emoticons never use (an address, the retry button of a failed picture, the waiting
    // animation, the properties), made when first set: a face carries the pointer alone.
    struct Rare {
        std::wstring source;
        std::wstring string_property;
        bool bool_property = false;
        CButtonUI* retry = nullptr;
        RECT retry_placed{};
        // The waiting picture's first frame, found and loaded at the first paint that shows it.
        std::shared_ptr<CGifFrames> loading_frames;
    };
    const Rare& rare() const;
    Rare& made_rare();
    void remove_retry_button();

    RECT margin_{};
    std::wstring static_path_;
    SIZE natural_{};
    std::shared_ptr<CGifFrames> animation_;
    std::unique_ptr<Rare> rare_;
    picture_state state_ = picture_loaded;
};

class CFaceOleImpl : public CImageOLEImpl {
public:
    int kind() const override { return kind_face; }
    // The given size is in logical pixels.
    void set_natural_size(SIZE size) override;
    void set_face(int id, const std::wstring& name) {
        face_id_ = id;
        face_name_ = name;
    }
    int face_id() const { return face_id_; }
    const std::wstring& face_name() const { return face_name_; }

private:
    int face_id_ = 0;
    std::wstring face_name_;
};

class CAtOleImpl : public COLE {
public:
    CAtOleImpl();
    ~CAtOleImpl() override;
    int kind() const override { return kind_mention; }
    void draw(QPainter& painter, const RECT& item, CPaintManagerUI* manager, CControlUI* owner) override;
    void set_owner(CContainerUI* owner) override;
    void set_font(const QFont& font) { font_ = font; }
    RECT margin() const override { return margin_; }
    CButtonUI* button() const { return button_; }
    // The mentioned user ("-1": everybody) and the name shown.
    void set_user(const std::wstring& id, const std::wstring& name) {
        user_id_ = id;
        user_name_ = name;
    }
    const std::wstring& user_id() const { return user_id_; }
    const std::wstring& user_name() const { return user_name_; }
    // Shows "@" and `name`, measured in the piece's font; false when that text was shown already.
    bool show_name(const std::wstring& name);

private:
    RECT margin_{1, 0, 1, 0};
    QFont font_;
    std::wstring user_id_;
    std::wstring user_name_;
    CButtonUI* button_ = nullptr;
    RECT placed_{};
};

}  // namespace UiLib::RichUI
