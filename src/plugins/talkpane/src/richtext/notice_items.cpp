#include "talkpane/richtext/notice_items.h"

#include <QPainter>
#include <cmath>

#include "interface/info_card_interface.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/tip_pieces.h"
#include "talkpane/util.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kPillImage =
    L"file='talkpane\\bubble_chat\\bg_systemmsg_normal.png' corner='5,5,5,5'";
constexpr uint32_t kNoticeTextColor = 0xff333333;
constexpr int kMeasureAttempts = 4;

int max_text_width(int available, int stored) {
    return available > 0 ? static_cast<int>(std::lround(available * 0.65)) : stored;
}

// A piece of the sentence: a person is a link to the card of its user; the signed-in user whom
// the template names "you" reads "你"; every text enters the markup escaped, so it shows as written.
std::wstring piece_markup(const tip_piece& piece, int font) {
    switch (piece.type) {
        case tip_piece::kind::you:
            return L"你";
        case tip_piece::kind::user:
            return L"<a " + std::wstring(EscapeMarkup(piece.number.c_str()).str()) + L"><f " +
                   std::to_wstring(font) + L"><c #495c6c>" + EscapeMarkup(piece.text.c_str()).str() +
                   L"</c></f></a>";
        case tip_piece::kind::text:
            break;
    }
    return EscapeMarkup(piece.text.c_str()).str();
}

}  // namespace

int NoticeIconOfKind(int kind) {
    switch (kind) {
        case 1:
            return notice_icon_ok;
        case 2:
            return notice_icon_warning;
        case 3:
            return notice_icon_info;
        case 4:
            return notice_icon_error;
        default:
            return notice_icon_none;
    }
}

CSysMsgItem::CSysMsgItem()
    : m_mapIcons{{notice_icon_none, L""},
                 {notice_icon_ok, L"res='talkpane\\bubble_chat\\icon_ok_14.png'"},
                 {notice_icon_error, L"res='talkpane\\bubble_chat\\icon_error_14.png'"},
                 {notice_icon_info, L"res='talkpane\\bubble_chat\\icon_information_14.png'"},
                 {notice_icon_warning, L"res='talkpane\\bubble_chat\\icon_warning_14.png'"}} {}

void CSysMsgItem::SetText(LPCTSTR text) {
    IRichItem::SetText(text);
    ResetMeasure();
}

void CSysMsgItem::SetStatusIcon(int index) {
    if (index == m_nIcon) return;
    m_nIcon = index;
    ResetMeasure();
}

void CSysMsgItem::SetMaxWidth(int width) {
    m_nMaxWidth = width > 0 ? width : 1;
}

int CSysMsgItem::IconWidth() const {
    return m_nIcon != notice_icon_none ? device(14) : 0;
}

int CSysMsgItem::PillWidth() const {
    return TextSize().cx + IconWidth() + HorizontalPadding();
}

QFont CSysMsgItem::Font() const {
    return manager_font(GetManager(), m_nFont);
}

SIZE CSysMsgItem::CachedSize(SIZE available, int height) {
    if (height <= 0)
        QEL_LOG_ERROR(L"CSysMsgItem::EstimateSize nHeight <= 0 text=%d msgid=%ls ",
                      static_cast<int>(GetText().GetLength()), m_sMsgId.c_str());
    SetFixedHeight(height);
    SetFixedWidth(0);
    m_nCacheWidth = available.cx;
    m_nCacheHeight = available.cy;
    return SIZE{available.cx, height};
}

SIZE CSysMsgItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nMaxWidth = max_text_width(available.cx, m_nMaxWidth);
    m_rcText = RECT{0, 0, m_nMaxWidth, 9999};
    if (GetManager()) {
        const QString text = QString::fromStdWString(GetText().str());
        for (int attempt = 0; attempt < kMeasureAttempts; ++attempt) {
            const SIZE size = measure_text(Font(), text, m_nMaxWidth, true);
            m_rcText = RECT{0, 0, size.cx, size.cy};
            if (size.cx > 0) break;
            QEL_LOG_ERROR(L"CSysMsgItem::EstimateSize cacl font width error. value:%d",
                          static_cast<int>(size.cx));
        }
    }
    const int height = TextSize().cy + m_rcInset.top + m_rcInset.bottom + m_rcMargin.top + m_rcMargin.bottom;
    return CachedSize(available, height);
}

RECT CSysMsgItem::PillRect(int height) const {
    const RECT& pos = GetPos();
    const int width = PillWidth();
    int left = pos.left + (pos.right - pos.left - width) / 2;
    if (m_nAlign == 0) left = pos.left + m_rcInset.left;
    if (m_nAlign == 2) left = pos.right - width - m_rcMargin.right;
    return RECT{left, pos.top, left + width, pos.top + height};
}

int CSysMsgItem::PaintPill(QPainter& painter, const RECT& pill) {
    DrawImageAt(painter, kPillImage, pill);
    const int icon_left = m_nIcon != notice_icon_none ? pill.left + 10 : pill.left;
    const RECT icon{icon_left, pill.top + 10, icon_left + IconWidth(), pill.top + 10 + IconWidth()};
    const auto image = m_mapIcons.find(m_nIcon);
    if (image != m_mapIcons.end() && !image->second.empty()) DrawImageAt(painter, image->second, icon);
    return icon.right;
}

void CSysMsgItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const SIZE text = TextSize();
    RECT pill = PillRect(text.cy + 18);
    pill.top += m_rcMargin.top;
    pill.bottom += m_rcMargin.top;
    const int icon_right = PaintPill(painter, pill);
    const int top = GetPos().top + m_rcMargin.top + 9;
    draw_text(painter, Font(), kNoticeTextColor,
              RECT{icon_right + 10, top, icon_right + 10 + text.cx, top + text.cy},
              QString::fromStdWString(GetText().str()), text_wrap);
    IRichItem::DoPaint(painter, rcPaint);
}

CTipsMsgItem::CTipsMsgItem() : m_pLabel(new CTextUI) {
    m_pLabel->SetShowHtml(true);
    m_pLabel->SetAttribute(L"align", L"left");
    m_pLabel->SetTextPadding(RECT{});
    Add(m_pLabel);
}

CTipsMsgItem::~CTipsMsgItem() {
    if (m_pNotifyManager) m_pNotifyManager->RemoveNotifier(this);
}

void CTipsMsgItem::DoInit() {
    // The label's link clicks come as the window's "link" notifications.
    if (GetManager() && GetManager() != m_pNotifyManager) {
        if (m_pNotifyManager) m_pNotifyManager->RemoveNotifier(this);
        m_pNotifyManager = GetManager();
        m_pNotifyManager->AddNotifier(this);
    }
}

void CTipsMsgItem::Notify(TNotifyUI& msg) {
    if (msg.sType == L"link") openGroupMember(msg);
}

bool CTipsMsgItem::SetSrcXmlData(const std::wstring& content, const std::wstring& event_code) {
    if (content.empty()) {
        QEL_LOG_ERROR(L"CTipsMsgItem::SetSrcXmlData data is null!");
        return false;
    }
    std::wstring previous_content = std::exchange(m_sContent, content);
    std::wstring previous_code = std::exchange(m_sEventCode, event_code);
    if (parseInfo()) return true;
    // A tip that cannot be built again keeps the sentence it showed.
    m_sContent = std::move(previous_content);
    m_sEventCode = std::move(previous_code);
    return false;
}

bool CTipsMsgItem::parseInfo() {
    ResetMeasure();
    auto* global_data = qel::talkpane::services().global_data;
    qel::data::IEventTemplateInfo* found = nullptr;
    // An unknown code answers false with an empty record of its own, released here too.
    const bool known = global_data && global_data->notice_center &&
                       global_data->notice_center->ReadEventTemplate(m_sEventCode.c_str(), &found);
    qel::kx::iface_holder<qel::data::IEventTemplateInfo> held(found);
    // The event's data is the user's business: only its length goes to the log.
    if (!known || !found) {
        QEL_LOG_ERROR(L"CTipsMsgItem::parseInfo ReadEventTemplate failed, eventCode=%ls, content=%d!",
                      m_sEventCode.c_str(), static_cast<int>(m_sContent.size()));
        return false;
    }
    const std::wstring format = qel::kx::istr_text(found->contentFormat);
    qel::kx::istr* tagged = nullptr;
    qel::kx::istr* plain = nullptr;
    const bool filled =
        global_data->common_data_mgr && global_data->common_data_mgr->ReplaceEventTemplate(
                                            m_sContent.c_str(), format.c_str(), &tagged, &plain);
    qel::kx::iface_holder<qel::kx::istr> tagged_held(tagged);
    qel::kx::iface_holder<qel::kx::istr> plain_held(plain);
    if (!filled) {
        QEL_LOG_ERROR(L"CTipsMsgItem::parseInfo ReplaceEventTemplate failed, content=%d, contentFormat=%ls!",
                      static_cast<int>(m_sContent.size()), format.c_str());
        return false;
    }
    const std::wstring tag_text = qel::kx::istr_text(tagged);
    const tip_reading reading = read_tip_pieces(tag_text, qel::talkpane::get_my_id());
    if (reading.result == tip_reading::state::unparsable) {
        QEL_LOG_ERROR(L"CTipsMsgItem::parseInfo parse failed, isTagTxt=%d!",
                      static_cast<int>(tag_text.size()));
        return false;
    }
    if (reading.result == tip_reading::state::no_root) {
        QEL_LOG_ERROR(L"CTipsMsgItem::parseInfo root is null, isTagTxt=%d!",
                      static_cast<int>(tag_text.size()));
        return false;
    }
    std::wstring display;
    for (const tip_piece& piece : reading.pieces) display += piece_markup(piece, m_nFont);
    m_sDisplayText = std::move(display);
    m_sPlainText = qel::kx::istr_text(plain);
    m_pLabel->SetText(m_sDisplayText.c_str());
    return true;
}

bool CTipsMsgItem::openGroupMember(TNotifyUI& msg) {
    if (msg.pSender != m_pLabel) return true;
    const CDuiString* content = m_pLabel->GetLinkContent(static_cast<int>(msg.wParam));
    if (!content) return true;
    if (content->IsEmpty()) {
        QEL_LOG_ERROR(L"CTipsMsgItem::openGroupMember userId is null or empty!");
        return true;
    }
    if (auto cards =
            qel::talkpane::ask_module<qel::popkit::dlg_info_card_interface>(qel::kx::module_ids::popkit))
        cards->show_user_card(content->str().c_str(), 0);
    return true;
}

SIZE CTipsMsgItem::EstimateSize(SIZE available) {
    if (available.cx == m_nCacheWidth) return SIZE{available.cx, GetFixedHeight()};
    m_nMaxWidth = max_text_width(available.cx, m_nMaxWidth);
    const int width = m_nMaxWidth - IconWidth() - HorizontalPadding();
    const SIZE size = measure_text(Font(), QString::fromStdWString(m_sPlainText), width, true);
    m_rcText = RECT{0, 0, size.cx, size.cy};
    return CachedSize(available, size.cy + 20);
}

void CTipsMsgItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    const SIZE text = TextSize();
    const RECT pill = PillRect(text.cy + 20);
    const int icon_right = PaintPill(painter, pill);
    const RECT label{icon_right + 10, pill.top + 10, icon_right + 10 + text.cx, pill.top + 10 + text.cy + 10};
    if (!same_rect(label, m_pLabel->GetPos())) {
        m_pLabel->SetFont(m_nFont);
        m_pLabel->SetPos(label);
    }
    IRichItem::DoPaint(painter, rcPaint);
}

}  // namespace UiLib::RichUI
