/*
 * Turns a chat message record into the content of a row: text, links or search hits, and inline
 * pieces for pictures, emoticons and mentions. SetMsgContent applies the sender, side and font at
 * once but just stores the record; EnsureContent builds from it on first need, through
 * BuildContent. That fills m_vecMatches and m_mapPieces, both keyed by one running position in
 * which a text unit and an inline piece each count as one. SplitTextRun later reads the matches,
 * in the same positions, to cut a run of text into plain and special pieces.
 */
#include <QFontMetrics>
#include <algorithm>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "talkpane/face_manager.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/richtext/wide_units.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/picture_attributes.h"
#include "talkpane/richtext/uniscribe/uniscribehelper.h"
#include "talkpane/richtext/view_records.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kFailedImage = L"res='talkpane\\bubble_chat\\icon_warning_14.png'";
constexpr int kFailedPictureSide = 60;
constexpr int kSmallestPictureSide = 14;
constexpr int kFaceSide = 24;
constexpr uint32_t kSearchKeyColor = 0xFFFF0000;

// An unknown id gives an empty path, which the default emoticon source reports as not found.
std::wstring face_path(int id) {
    const qel::talkpane::face_entry* entry = qel::talkpane::face_manager::instance().find(id);
    return entry ? entry->path : std::wstring();
}

// Gives null for a kind not listed here, so the result must be tested before use.
std::shared_ptr<CTextOLEImpl> make_run_piece(int kind) {
    switch (kind) {
        case MatchInfo::link:
            return std::make_shared<CUrlOleImpl>();
        case MatchInfo::phone:
            return std::make_shared<CPhoneNumberImpl>();
        case MatchInfo::email:
            return std::make_shared<CEmailOleImpl>();
        case MatchInfo::search_key:
            return std::make_shared<CSearchKeyOleImpl>();
        default:
            return nullptr;
    }
}

}  // namespace

// The one static set is handed out by mutable reference, so a caller can replace a source for the
// rows built after that. BuildContent tests each function before calling it, so a source may also
// be left empty.
ContentSources& DefaultContentSources() {
    static ContentSources sources{
        [](const std::wstring& source, bool own) { return CBubbleChatCtl::MediaPath(source, 0, own); },
        [](int id, std::wstring& path, std::wstring& name) {
            path = face_path(id);
            name = qel::talkpane::face_manager::display_text(id);
            return !path.empty();
        },
        [](const std::wstring&, const std::wstring&) { return std::wstring(); },
    };
    return sources;
}

void CTextItem::SetMsgContent(const std::shared_ptr<const qel::talkpane::CTextChatMsgInfo>& record) {
    if (!record) return;
    // The font first, so that mentions and characters are measured in the message's own font.
    MsgConfigure(*record);
    // The lines of any content before go now: the row is measured again.
    ClearLines();
    Invalidate();
    // Kept shared, so the record stays alive until the content is built. A second call before then
    // replaces it, and the earlier record is never built.
    m_pPendingContent = record;
}

// Does its work once per stored record; later calls return at the test. Code that reads the
// matches or pieces has to come through here first, or it sees the content of the previous record.
void CTextItem::EnsureContent() const {
    if (!m_pPendingContent) return;
    // The member is emptied before the build starts, so a nested call made during the build
    // returns at once instead of building again. The local pointer keeps the record alive
    // meanwhile.
    const auto record = std::move(m_pPendingContent);
    m_pPendingContent.reset();
    // The content is the row's own state, built late: the asker sees it as if built at once.
    auto& self = const_cast<CTextItem&>(*this);
    QString text;
    self.BuildContent(*record, text);
    // One unit replaces one unit, so the positions already stored for matches and pieces still
    // hold.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    self.SetTextUnits(text);
}

bool CTextItem::BuildContent(const qel::talkpane::CTextChatMsgInfo& record, QString& text) {
    m_vecMatches.clear();
    // Pieces are shared, so a mention may outlive the map; dropping its owner first keeps it from
    // pointing back to this row.
    for (auto& [position, piece] : m_mapPieces)
        if (piece && piece->kind() == kind_mention) piece->set_owner(nullptr);
    m_mapPieces.clear();
    // Tested after the clearing, so a record without a message leaves the row empty rather than
    // with its old content.
    if (!record.message) return true;
    const ContentSources& sources = DefaultContentSources();
    // For the text "ab", a face and the text "cd", the face is stored at 2 and "cd" starts at 3.
    // The text itself receives just "abcd", so a position is not an index into it once a piece has
    // gone before.
    int pos = 0;
    for (const parlo::types::RichTextElement& element : record.message->Elements) {
        switch (element.type) {
            case parlo::types::RichTextElementType::Text: {
                if (!element.text) break;
                const QString part = wide_units(element.text->text);
                text.append(part);
                // Each text element is searched on its own, with pos as the offset that puts match
                // starts into row positions. DetectLinks does not run while a search key is set.
                if (m_sSearchKey.isEmpty())
                    DetectLinks(part, pos, m_vecMatches);
                else
                    DetectSearchKey(part, pos, m_sSearchKey, m_vecMatches);
                pos += static_cast<int>(part.size());
                break;
            }
            case parlo::types::RichTextElementType::Image: {
                if (!element.image) break;
                auto piece = std::make_shared<CImageOLEImpl>();
                const std::wstring local =
                    sources.local_picture ? sources.local_picture(element.image->url, record.own) : std::wstring();
                piece->set_source(element.image->url);
                // The local file gives the first guess; the attributes in extData may then
                // override it, and they are the one way to reach picture_failed here.
                int status = local.empty() ? picture_loading : picture_loaded;
                if (!local.empty()) piece->set_text(local);
                picture_attribute_status(element.image->extData, status);
                int width = static_cast<int>(element.image->width);
                int height = static_cast<int>(element.image->height);
                if (status == picture_failed) {
                    // A failed picture needs a visible area: 0x80 becomes 60x60, and 200x5 becomes
                    // 200x14. In the other states the size from the message is kept, even when it
                    // is zero.
                    if (width <= 0 || height <= 0) width = height = kFailedPictureSide;
                    width = std::max(width, kSmallestPictureSide);
                    height = std::max(height, kSmallestPictureSide);
                }
                piece->set_natural_size(SIZE{width, height});
                piece->set_owner(this);
                // The status may come from message data, so it is brought into 0 to 2 before the
                // cast to the enum.
                piece->set_load_state(static_cast<picture_state>(std::clamp(status, 0, 2)));
                m_mapPieces[pos++] = piece;
                break;
            }
            case parlo::types::RichTextElementType::Face: {
                if (!element.face) break;
                auto piece = std::make_shared<CFaceOleImpl>();
                std::wstring path;
                std::wstring name;
                const bool known = sources.emoticon && sources.emoticon(element.face->faceId, path, name);
                piece->set_face(element.face->faceId, name);
                // Without a known path the piece still carries its id and name and takes up its
                // position.
                if (known) piece->set_text(path);
                piece->set_natural_size(SIZE{kFaceSide, kFaceSide});
                piece->set_owner(this);
                m_mapPieces[pos++] = piece;
                break;
            }
            case parlo::types::RichTextElementType::At: {
                if (!element.at) break;
                // The cast to signed 32 bits makes an id of 0xFFFFFFFF read as "-1", the value
                // tested next for a mention of all members.
                const std::wstring id = std::to_wstring(static_cast<int32_t>(element.at->userId));
                std::wstring name;
                if (id == L"-1") {
                    name = CLanguageUI::GetString(L"frame_chat", L"total_member").str();
                } else if (sources.member_name) {
                    const bool group = record.message->SessionType == 2;
                    name = sources.member_name(id, group ? record.message->SessionId : std::wstring());
                }
                // The name falls back from the source to the nick sent with the message, then to
                // the bare id, so a mention is never blank. The default member source returns
                // nothing, so with it the nick is the usual result.
                if (name.empty()) name = element.at->userNick;
                if (name.empty()) name = id;
                auto piece = std::make_shared<CAtOleImpl>();
                if (m_hFont) piece->set_font(*m_hFont);
                piece->set_user(id, name);
                piece->show_name(name);
                piece->button()->SetUserData(id.c_str());
                piece->set_owner(this);
                m_mapPieces[pos++] = piece;
                break;
            }
        }
    }
    return true;
}

// Cuts one run, starting at row position first_position, into pieces in reading order. With a run
// of 8 at 10 and a match at 13 of length 10, it gives 3 plain units and 5 of the match; the next
// run, at 18, takes up the remaining 5. The matches need to be in order of start, because c only
// moves forward.
std::vector<PiecePtr> CTextItem::SplitTextRun(const QString& run, int first_position, int line_height) {
    std::vector<PiecePtr> pieces;
    const int L = static_cast<int>(run.size());
    const int P0 = first_position;
    const auto add = [&](std::shared_ptr<CTextOLEImpl> piece, const QString& part) {
        if (!piece) return;
        // Font and text are set before the width is asked for, since the shaped width depends on
        // both.
        if (m_hFont) piece->set_font(*m_hFont);
        piece->set_text(part.toStdWString());
        // The piece's own shape measures it and is kept for its paints; a test measurer's widths
        // and a tab (whose stop that shape places elsewhere) go through the analysis.
        std::vector<int> widths;
        const bool shaped = m_hFont && !UniscribeUtil::MeasurerReplaced() && !part.contains(QLatin1Char('\t'));
        piece->set_size(shaped ? piece->shaped_width() : UniscribeUtil::AnalyzeString(m_hFont, part, widths),
                        line_height);
        piece->set_owner(this);
        pieces.push_back(std::move(piece));
    };
    if (m_vecMatches.empty()) {
        add(std::make_shared<CTextOLEImpl>(), run);
        return pieces;
    }
    int c = P0;
    for (const auto& match : m_vecMatches) {
        // Plain text up to the match, cut at the end of the run. It is 0 when c is already past
        // the start, as for a match begun in an earlier run.
        const int plain = c > match->start ? 0 : std::min(P0 + L - c, match->start - c);
        if (plain > 0) {
            add(std::make_shared<CTextOLEImpl>(), run.mid(c - P0, plain));
            c += plain;
        }
        const bool starts_inside = match->start >= P0 && match->start < P0 + L;
        // True for a match that began earlier and still covers c; one that ended before c fails
        // both tests and is passed over.
        const bool continues = c >= match->start && c < match->start + match->length && c - P0 < L;
        if (starts_inside || continues) {
            const int b = c - P0;
            const int count = std::min(match->start + match->length - c, L);
            if (count > 0 && b >= 0 && b < L) {
                const QString part = run.mid(b, count);
                auto piece = make_run_piece(match->kind);
                if (piece) {
                    auto* url = dynamic_cast<CUrlOleImpl*>(piece.get());
                    // The target is the match's own text, not the part in this run, so each part
                    // of a wrapped link leads to the same place.
                    if (url) url->set_target(match->text.toStdWString());
                    if (match->kind == MatchInfo::search_key) piece->set_text_color(kSearchKeyColor);
                    add(piece, part);
                }
                // Advances by what mid really returned: count may reach past the end of the run,
                // and mid shortens it.
                c += static_cast<int>(part.size());
            }
        }
        if (c - P0 >= L) break;
    }
    // Whatever follows the last match is plain text.
    if (c - P0 < L) add(std::make_shared<CTextOLEImpl>(), run.mid(c - P0));
    return pieces;
}

void CTextItem::MsgConfigure(const qel::talkpane::CTextChatMsgInfo& record) {
    m_sMsgId = record.msg_id;
    m_nMsgTime = record.time;
    m_head.m_sHeadImage = record.avatar_path;
    m_head.m_sNick = record.display_name;
    m_sSenderId = record.sender_id;
    m_sSenderName = record.display_name;
    m_bSelf = record.own;
    m_nInfoKind = 1;
    // Sizes outside 12 to 16 become 14, so 18 gives 14 while 16 is kept. This also bounds how many
    // sizes of a face are made.
    m_nFontSize = (record.font_size >= 12 && record.font_size <= 16) ? record.font_size : 14;
    // Sizes 13, 15 and 16 have no start font: each is made at its first message and kept.
    SetFont(CFontManager::instance().PlainFont(record.font_face.empty() ? L"微软雅黑" : record.font_face.c_str(),
                                               m_nFontSize));
    SetSide(record.own ? side_own : side_other);
    // Any state other than 2 is shown as sent.
    SetSendState(record.send_state == 2 ? send_state_failed : send_state_sent);
}

// False when the row has no parent or its parent is not a CRichTextUI, since the cast then gives
// null.
bool CTextItem::CanResend() const {
    auto* view = dynamic_cast<CRichTextUI*>(GetParent());
    return view && view->GetViewMode() == 0;
}

}  // namespace UiLib::RichUI
