#include "talkpane/composer_elements.h"

#include <QFont>
#include <QString>
#include <cstdlib>
#include <uilib/picture.h>
#include <uilib/rich_edit.h>

#include "talkpane/face_manager.h"
#include "talkpane/mention_object.h"
#include "talkpane/packets.h"
#include "talkpane/ui_fonts.h"

namespace qel::talkpane {

namespace {

std::wstring wide(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdWString();
}

void fill_font(UiLib::CRichEditUI* edit, packet_message& packet) {
    const QFont font = control_font(edit, edit->GetFont());
    packet.FontName = font.family().toStdWString();
    packet.FontSize = std::abs(UiLib::CDpiAware::DeviceToLogical(font.pixelSize()));
    packet.Bold = font.bold();
    packet.Italic = font.italic();
    packet.Underline = font.underline();
    packet.FontColor = static_cast<int32_t>(edit->GetTextColor());
}

parlo::types::RichTextElement face_element(int id) {
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::Face;
    element.face = std::make_shared<parlo::types::FaceMessage>();
    element.face->faceId = id;
    element.face->remark = qel::talkpane::face_manager::remark_text(id);
    return element;
}

parlo::types::RichTextElement mention_element(const COleObjectAt& mention) {
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::At;
    element.at = std::make_shared<parlo::types::AtMessage>();
    element.at->userId = static_cast<uint32_t>(std::wcstoul(mention.user_id().c_str(), nullptr, 10));
    element.at->userNick = mention.nickname();
    return element;
}

}  // namespace

bool build_message_elements(UiLib::CRichEditUI* edit, UiLib::IRichEditOle* ole, const std::u16string& text,
                            long count, const std::shared_ptr<packet_message>& packet) {
    fill_font(edit, *packet);
    auto& elements = packet->Elements;
    std::u16string run;
    const auto flush = [&] {
        if (run.empty()) return;
        elements.emplace_back(wide(run));
        run.clear();
    };
    for (long cp = 0; cp < count; ++cp) {
        UiLib::REOBJECT object;
        if (!ole || !ole->GetObject(cp, object)) {
            if (cp < static_cast<long>(text.size())) run += text[cp] == u'\r' ? u'\n' : text[cp];
            continue;
        }
        if (const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object.poleobj.get())) {
            flush();
            if (image->GetImageId() < 0) {
                const UiLib::SIZE size = image->GetImageSize();
                elements.emplace_back(image->GetImagePath(), static_cast<uint32_t>(size.cx),
                                      static_cast<uint32_t>(size.cy));
            } else {
                elements.push_back(face_element(image->GetImageId()));
            }
        } else if (const auto* mention = dynamic_cast<const COleObjectAt*>(object.poleobj.get())) {
            flush();
            elements.push_back(mention_element(*mention));
        }
        // Any other object is dropped, and the text on both sides stays one run.
    }
    flush();
    return true;
}

bool extract_plain_text(UiLib::CRichEditUI*, UiLib::IRichEditOle* ole, const std::u16string& text, long count,
                        std::pair<bool, std::wstring>& out) {
    out = {true, L""};
    std::u16string plain;
    for (long cp = 0; cp < count && cp < static_cast<long>(text.size()); ++cp) {
        UiLib::REOBJECT object;
        if (ole && ole->GetObject(cp, object)) {
            out.first = false;
            break;
        }
        plain += text[cp];
    }
    out.second = wide(plain);
    return true;
}

bool is_input_blank(UiLib::CRichEditUI* edit) {
    const long length = edit->GetTextLength();
    if (length == 0) return true;
    std::pair<bool, std::wstring> plain;
    extract_plain_text(edit, edit->GetIRichEditOle(), edit->GetTextRange(0, length), length, plain);
    if (!plain.first) return false;
    return plain.second.find_first_not_of(L"\r ") == std::wstring::npos;
}

composer_counts count_composer_content(UiLib::CRichEditUI* edit) {
    composer_counts counts;
    const long length = edit->GetTextLength();
    for (long cp = 0; cp < length; ++cp) {
        UiLib::REOBJECT object;
        if (!edit->GetObject(cp, object)) continue;
        if (const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object.poleobj.get())) {
            counts.pictures += image->GetImageId() == -1;
            counts.pending_pictures += image->GetImageId() < -1;
        }
    }
    counts.text_length = length - counts.pictures;
    return counts;
}

}  // namespace qel::talkpane
