#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/ole_object.h>

namespace UiLib {
class CRichEditUI;
}

namespace qel::talkpane {

// {FFCC65B9-34AA-42AB-A710-009F08A67EA9}: a mention in the input box.
inline constexpr UiLib::GUID CLSID_MentionObject{
    0xFFCC65B9, 0x34AA, 0x42AB, {0xA7, 0x10, 0x00, 0x9F, 0x08, 0xA6, 0x7E, 0xA9}};

// How a mention looks: colours are ARGB words, 0 background = none, 0 border width = none.
struct mention_style {
    uint32_t text_color = 0xff006efe;
    uint32_t background = 0;
    uint32_t border_color = 0xffb8e68e;
    int border_width = 0;
    int font = 4;
    int margin = 2;  // the same on all four sides

    // A mention of the user themself: dark grey on light green, bordered.
    static mention_style for_member(bool is_self);
};

// "@nickname" as one unbreakable block of the input box, carrying the member's id.
class COleObjectAt : public UiLib::COleObject {
public:
    COleObjectAt(UiLib::CRichEditUI* edit, std::wstring user_id, std::wstring nickname, mention_style style);

    UiLib::GUID GetUserClassID() const override { return CLSID_MentionObject; }
    // Pixels: the text "@nickname" in the style's font plus the margins.
    UiLib::SIZE GetExtent() const override;
    void Draw(QPainter& painter, const UiLib::RECT& bounds) override;

    const std::wstring& user_id() const { return user_id_; }
    const std::wstring& nickname() const { return nickname_; }
    const mention_style& style() const { return style_; }

private:
    std::wstring label() const { return L"@" + nickname_; }

    UiLib::CRichEditUI* edit_;
    std::wstring user_id_;
    std::wstring nickname_;
    mention_style style_;
};

// Puts the mention in place of the box's selection, then a space behind it; false (nothing
// inserted) without a box.
bool insert_mention(UiLib::CRichEditUI* edit, const std::wstring& user_id, const std::wstring& nickname,
                    bool is_self);

}  // namespace qel::talkpane
