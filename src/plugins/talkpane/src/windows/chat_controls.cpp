/*
 * Implements the chat window's background, its edit box, its tip bar and a head button with an
 * image on top. The background fits the user's name and id to a tile, renders the text once for
 * each thread and paints it alternately with the product name. The edit box inserts local pictures
 * directly; for web pictures it shows a loading image while a worker downloads the file and then
 * sends an event. A tip is shown by ShowText or ShowMention and ends in Close, reached from its
 * timer, its button or an event about its message. Handlers registered in constructors are removed
 * in destructors.
 */
#include "talkpane/chat_controls.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cwctype>
#include <map>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "interface/event_ids.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/event_router.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/worker_threads.h"
#include "talkpane/ui_fonts.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

// Tile geometry of the watermark, logical pixels.
constexpr int tile_width = 180;
constexpr int tile_height = 110;
constexpr int tile_text_left = 14;
constexpr int tile_font_size = 14;
constexpr int first_tile_offset = 100;

const wchar_t* const watermark_family = L"微软雅黑";

// Both the tile painting and the width measuring in FittedText use this font; if they differed, a
// text measured as fitting could be cut off in the tile.
QFont watermark_font() {
    QFont font(QString::fromWCharArray(watermark_family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(tile_font_size);
    font.setBold(true);
    return font;
}

QImage render_watermark_tile(const std::wstring& text) {
    QImage tile(tile_width, tile_height, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(watermark_font());
    painter.setPen(QColor::fromRgba(0xfee4e4e4));
    // The text rises from left to right: turned by 330 degrees about the bottom-left corner.
    painter.translate(0, tile_height);
    painter.rotate(330);
    painter.translate(0, -tile_height);
    painter.drawText(QRect(tile_text_left, 0, tile_width, tile_height), Qt::AlignLeft | Qt::AlignBottom,
                     QString::fromStdWString(text));
    return tile;
}

// The smallest part of a tile holding all its ink, with a transparent pixel around it (a tile
// drawn smoothly enlarged blends its edge with that as with the tile's own transparent pixels).
QRect inked_part(const QImage& tile) {
    QRect ink;
    for (int y = 0; y < tile.height(); ++y) {
        // The tile's format stores 32 bits a pixel, which is what makes reading a scan line as
        // QRgb valid.
        const auto* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        for (int x = 0; x < tile.width(); ++x)
            if (qAlpha(line[x]) != 0) ink |= QRect(x, y, 1, 1);
    }
    // A single inked pixel at (0, 5) grows to x -1..1 and y 4..6, and the tile's edge then cuts it
    // to x 0..1. A tile without ink gives a null rectangle, which KeptTile checks for.
    return ink.isEmpty() ? QRect() : ink.adjusted(-1, -1, 1, 1).intersected(tile.rect());
}

std::wstring signed_in_name() {
    const std::wstring id = get_my_id();
    std::wstring name = get_session_name(0, id);
    // get_session_name answers with the id when it finds no name, so a result equal to the id
    // counts as no name.
    return name.empty() || name == id ? std::wstring() : name;
}

// The text with the first "%s" replaced (a language text used as a format is data).
std::wstring format_one(const std::wstring& format, const std::wstring& argument) {
    // A format without "%s" comes back unchanged and the argument is dropped; a second "%s" stays
    // in the text.
    const size_t at = format.find(L"%s");
    if (at == std::wstring::npos) return format;
    std::wstring text = format;
    text.replace(at, 2, argument);
    return text;
}

}  // namespace

std::wstring make_watermark_text(const std::wstring& name, const std::wstring& user_id,
                                 const std::function<bool(const std::wstring&)>& fits) {
    const std::wstring digits = user_id.size() > 4 ? user_id.substr(user_id.size() - 4) : user_id;
    std::wstring text = name + digits;
    // With name "Annabel" and id "12345678" the text starts as "Annabel5678". If that is too wide,
    // the last five of its 11 characters go and the digits come back, giving "Annabe5678". The
    // loop also ends once only the digits are left, whether they fit or not.
    while (!fits(text) && text.size() > digits.size()) {
        // One character of the name goes per round; the digits stay.
        const size_t keep = text.size() >= 5 ? text.size() - 5 : 0;
        text = text.substr(0, keep) + digits;
    }
    return text;
}

std::shared_ptr<const CChatBackgroundUI::Tile> CChatBackgroundUI::KeptTile(const std::wstring& text) {
    // A few texts at most (the product name, the user's name as it changes); views hold theirs.
    constexpr size_t kMaxKept = 8;
    // Being thread_local, the cache needs no lock, and views on one thread share their tiles.
    thread_local std::map<std::wstring, std::shared_ptr<const Tile>> kept;
    if (const auto found = kept.find(text); found != kept.end()) return found->second;
    const QImage tile = render_watermark_tile(text);
    const QRect ink = inked_part(tile);
    // The offset remembers where the cut-out ink lay in the full tile, and DoPaint adds it back
    // when drawing. A text without ink is kept as an empty Tile, so it is not rendered again while
    // it stays in the cache.
    auto made = std::make_shared<const Tile>(ink.isEmpty() ? Tile{} : Tile{tile.copy(ink), ink.topLeft()});
    // A full cache is emptied as a whole before the new entry goes in. Tiles still held by views
    // live on through their shared_ptr.
    if (kept.size() >= kMaxKept) kept.clear();
    kept.emplace(text, made);
    return made;
}

CChatBackgroundUI::CChatBackgroundUI() {
    if (auto* global_data = services().global_data; global_data && global_data->cfg_read_mgr)
        enabled_ = global_data->cfg_read_mgr->show_chat_water_bg != 0;
    // The event's contents are not read: the text is worked out afresh, and a repaint is asked for
    // only if it changed.
    on_name_changed_ = [this](UiLib::EventArgs&) {
        if (UpdateWatermarkText() && GetParent()) GetParent()->Invalidate();
    };
    for (int32_t id : {kx::events::EVT_MASTER_ENT_CHANGED, kx::events::EVT_ENT_REMOVED,
                       kx::events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, kx::events::EVT_USER_INFO_CHANGED})
        get_event_center().RegisterEvent(static_cast<UiLib::UINT>(id), &on_name_changed_);
}

CChatBackgroundUI::~CChatBackgroundUI() {
    // This list must match the one in the constructor; an event left out would keep a pointer to
    // the destroyed handler.
    for (int32_t id : {kx::events::EVT_MASTER_ENT_CHANGED, kx::events::EVT_ENT_REMOVED,
                       kx::events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, kx::events::EVT_USER_INFO_CHANGED})
        get_event_center().RemoveEvent(static_cast<UiLib::UINT>(id), &on_name_changed_);
}

UiLib::LPCTSTR CChatBackgroundUI::GetClass() const {
    return L"ChatBackgroundUI";
}

// The tile text of a name and id, fitted once for the thread's views (the tile's font is fixed).
std::wstring CChatBackgroundUI::FittedText(const std::wstring& name, const std::wstring& id) {
    constexpr size_t kMaxKept = 8;
    thread_local std::map<std::pair<std::wstring, std::wstring>, std::wstring> kept;
    // Name and id stay apart in the key because joined texts can be equal yet shorten differently:
    // "A1" with "234" and "A" with "1234" both join to "A1234", but their fixed digits differ.
    const auto key = std::make_pair(name, id);
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    const QFontMetrics metrics(watermark_font());
    std::wstring text = make_watermark_text(name, id, [&](const std::wstring& candidate) {
        // The text starts 14 pixels into a tile 180 wide, so 166 pixels are left for it.
        return metrics.horizontalAdvance(QString::fromStdWString(candidate)) <= tile_width - tile_text_left;
    });
    if (kept.size() >= kMaxKept) kept.clear();
    kept.emplace(key, text);
    return text;
}

bool CChatBackgroundUI::UpdateWatermarkText() {
    const std::wstring id = get_my_id();
    std::wstring name = signed_in_name();
    // Without a known name the id stands in for it, so id "10012345" gives "100123452345" before
    // fitting.
    if (name.empty()) name = id;
    const std::wstring text = FittedText(name, id);
    if (text == user_text_) return false;
    user_text_ = text;
    // Dropping the tile makes the next DoPaint fetch one for the new text; without this the old
    // name would stay on screen.
    user_tile_.reset();
    return true;
}

void CChatBackgroundUI::DoPaint(QPainter& painter, const UiLib::RECT& rcPaint) {
    if (enabled_ && GetManager()) {
        if (!product_tile_) {
            const std::wstring product = UiLib::CLanguageUI::GetString(L"common", L"product_name").GetData();
            product_tile_ = KeptTile(product);
        }
        if (!user_tile_) {
            // The text is worked out at the first paint unless an event has already done so.
            if (user_text_.empty()) UpdateWatermarkText();
            user_tile_ = KeptTile(user_text_);
        }
        const UiLib::RECT& rc = GetPos();
        const int width = rc.right - rc.left;
        const int height = rc.bottom - rc.top;
        painter.save();
        // Tiles run past the right and bottom edges, so they are clipped to the control; save and
        // restore keep this clip from reaching the children painted later.
        painter.setClipRect(QRect(rc.left, rc.top, width, height));
        for (int row = 0; row * tile_height < height; ++row) {
            const int top = rc.top + row * tile_height;
            // Odd rows are shifted by half a tile. Row 0 has the product at 100 and the user at
            // 280, row 1 has the user at 190 and the product at 370, and each row repeats every
            // 360 pixels. Every third row begins with the product.
            const int first_x = rc.left + first_tile_offset + (row % 2 ? tile_width / 2 : 0);
            const bool product_first = row % 3 == 0;
            const Tile& first = product_first ? *product_tile_ : *user_tile_;
            const Tile& second = product_first ? *user_tile_ : *product_tile_;
            for (int pair = 0; pair < width; pair += 2 * tile_width) {
                painter.drawImage(QPoint(first_x + pair, top) + first.offset, first.ink);
                painter.drawImage(QPoint(first_x + pair + tile_width, top) + second.offset, second.ink);
            }
        }
        painter.restore();
    }
    // The base class paints last, so the container's content lies over the watermark.
    CContainerUI::DoPaint(painter, rcPaint);
}

CChatEditUI::~CChatEditUI() = default;

std::wstring CChatEditUI::web_extension(const std::wstring& url) {
    const size_t slash = url.rfind(L'/');
    // The search starts after the last slash, so dots in a host or folder name do not count.
    // "/dir.v2/pic.PNG?x=1" gives "png", the three-character limit cutting off the query, and
    // "/dir.v2/pic" gives "tmp".
    const size_t dot = url.find(L'.', slash == std::wstring::npos ? 0 : slash + 1);
    if (dot == std::wstring::npos) return L"tmp";
    std::wstring extension = url.substr(dot + 1, 3);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension;
}

UiLib::SIZE CChatEditUI::largest_shown(int id) const {
    // Pictures with an id of zero or more are held to a square as high as a text line; negative
    // ids may use the box less some room, never below zero.
    if (id >= 0) {
        const int line = QFontMetrics(control_font(this, GetFont())).height();
        return {line, line};
    }
    // Room for the caret and the box's inset beside a picture.
    constexpr int kRoom = 12;
    const UiLib::RECT& box = GetPos();
    return {std::max(0, box.right - box.left - kRoom), std::max(0, box.bottom - box.top - kRoom)};
}

int CChatEditUI::InsertImage(const std::wstring& path, int id) {
    static int next_placeholder = -1;
    if (path.empty()) return 0;
    std::wstring head = path.substr(0, 4);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    // A path not starting with "http" in any letter case is taken as local and inserted at once
    // under the caller's id; "https" matches the web case as well.
    if (head != L"http") return CRichEditUI::InsertImage(path, id, largest_shown(id)) ? 1 : 0;
    // The counter is lowered before use, so the first placeholder is -2 and the next -3. It is
    // shared by all edit boxes, which keeps the numbers distinct between them.
    const int placeholder = --next_placeholder;
    const std::wstring extension = web_extension(path);
    // "tmp" is web_extension's answer for an address without an extension, so such a picture is
    // still tried. Other kinds are refused before anything is put into the text.
    if (extension != L"jpg" && extension != L"png" && extension != L"gif" && extension != L"bmp" &&
        extension != L"tmp")
        return 0;
    const std::wstring loading =
        UiLib::CPaintManagerUI::FindResourceFile(L"talkpane/control/loading.gif").GetData();
    // The loading image goes in before the worker starts, so the placeholder is already in the
    // text when the finished event names it.
    if (!CRichEditUI::InsertImage(loading, placeholder)) return 0;
    // The worker gets its own copy of the path and uses the edit pointer only as a value to pass
    // on; it does not touch the control. A failed download sends no event.
    worker_threads().start([path, placeholder, edit = this] {
        std::wstring local;
        if (!file_upload_utils::download_to_temp(path, local)) return;
        // The last argument is a shared_ptr with no owner: it carries the edit box's address so
        // that a receiver can tell which box is meant, without keeping the box alive or deleting
        // it.
        get_event_center().SendEvent(events::EVT_INPUT_PICTURE_READY, static_cast<UiLib::WPARAM>(placeholder),
                                     0, std::make_shared<std::wstring>(local),
                                     std::shared_ptr<void>(std::shared_ptr<void>(), edit));
    });
    // The result 1 says that the placeholder was inserted, not that the download succeeded.
    return 1;
}

CChatMessageTipUI::CChatMessageTipUI(uint8_t kind)
    : kind_(kind),
      display_timer_(UiLib::CPaintManagerUI::GetNewUniqueTimerId()),
      check_timer_(UiLib::CPaintManagerUI::GetNewUniqueTimerId()) {
    on_tip_command_ = [this](UiLib::EventArgs& args) {
        const auto* id = static_cast<const std::wstring*>(args.spParam1.get());
        // The test for an empty msg_id_ keeps a tip that belongs to no message from matching an
        // event with an empty id.
        if (!id || msg_id_.empty() || *id != msg_id_) return;
        // Setting kind_ to 1 makes Close take the tip out of its parent, even if it was one that
        // is normally just hidden.
        kind_ = 1;
        Close();
    };
    on_packet_arrived_ = [this](UiLib::EventArgs& args) {
        const auto* arrival = static_cast<const chat_arrival*>(args.spParam1.get());
        const packet_base* packet = arrival ? arrival->packet.get() : nullptr;
        if (packet && packet->PacketType == packet_type_revoke && !msg_id_.empty() &&
            packet->MsgId == msg_id_)
            Close();
    };
    get_event_center().RegisterEvent(events::EVT_CHAT_TIP_COMMAND, &on_tip_command_);
    get_event_center().RegisterEvent(events::EVT_CHAT_PACKET_ARRIVED, &on_packet_arrived_);
}

CChatMessageTipUI::~CChatMessageTipUI() {
    get_event_center().RemoveEvent(events::EVT_CHAT_TIP_COMMAND, &on_tip_command_);
    get_event_center().RemoveEvent(events::EVT_CHAT_PACKET_ARRIVED, &on_packet_arrived_);
    // KillTimer without an id stops both timers, so the manager does not go on sending timer
    // events to a destroyed control.
    if (GetManager()) GetManager()->KillTimer(this);
}

UiLib::LPCTSTR CChatMessageTipUI::GetClass() const {
    return L"ChatMessageTipUI";
}

void CChatMessageTipUI::DoInit() {
    SetFloat(true);
    // The tip starts hidden, and ShowText or ShowMention makes it visible. The child controls
    // exist only from here on, which is why other methods test icon_ and label_ first.
    SetVisible(false);
    SetInset({4, 0, 2, 0});
    SetChildPadding(5);
    SetFixedHeight(24);
    SetBkColor(0xffbde2ff);
    icon_ = new UiLib::CLabelUI;
    icon_->SetFixedWidth(20);
    icon_->SetFixedHeight(20);
    icon_->SetPadding({2, 2, 0, 0});
    // Icon and label take no mouse input, so a click on them reaches the tip itself and DoEvent
    // can report it as "click".
    icon_->SetMouseEnabled(false);
    label_ = new UiLib::CLabelUI;
    label_->SetFixedHeight(24);
    label_->SetAttribute(L"endellipsis", L"true");
    label_->SetMouseEnabled(false);
    close_ = new UiLib::CButtonUI;
    close_->SetFixedWidth(18);
    close_->SetFixedHeight(18);
    close_->SetPadding({0, 3, 0, 0});
    close_->SetAttribute(L"normalimage",
                         L"file='talkpane/control/btn_close_tip_normal.png' dest='4,4,13,13'");
    close_->SetAttribute(L"hotimage", L"file='talkpane/control/btn_close_tip_hover.png' dest='4,4,13,13'");
    close_->SetAttribute(L"pushedimage", L"file='talkpane/control/btn_close_tip_down.png' dest='4,4,13,13'");
    close_->OnEvent += [this](void* param) {
        const auto* event = static_cast<UiLib::TEventUI*>(param);
        if (event->Type != UiLib::UIEVENT_BUTTONUP) return true;
        Close();
        // Returning false stops further handling of the event, because Close may have removed the
        // button together with the tip.
        return false;
    };
    Add(icon_);
    Add(label_);
    Add(close_);
}

void CChatMessageTipUI::SetPos(UiLib::RECT rc) {
    if (GetParent()) {
        // The tip floats, so it takes its left and right edges from the parent here and keeps just
        // the top and bottom it was given.
        const UiLib::RECT& area = GetParent()->GetPos();
        rc.left = area.left;
        rc.right = area.right;
    }
    CHorizontalLayoutUI::SetPos(rc);
}

void CChatMessageTipUI::DoEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_TIMER && event.wParam == display_timer_) {
        Close();
        // Nothing may follow Close here, as the tip may no longer exist after being removed from
        // its parent.
        return;
    }
    if (event.Type == UiLib::UIEVENT_BUTTONUP && GetManager()) GetManager()->SendNotify(this, L"click");
    CHorizontalLayoutUI::DoEvent(event);
}

std::wstring CChatMessageTipUI::text() const {
    return label_ ? label_->GetText().GetData() : std::wstring();
}

void CChatMessageTipUI::ShowText(const std::wstring& text, int seconds) {
    if (text.empty()) {
        Close();
        return;
    }
    if (icon_) {
        icon_->SetVisible(true);
        icon_->SetBkImage(L"file='public/icon_tip/infor.png' dest='3,3,17,17'");
    }
    if (label_) label_->SetText(text.c_str());
    SetVisible(true);
    if (!GetManager()) return;
    // The old timer is stopped first, so a new text gets its full time. With seconds 0 no new one
    // is started and the text stays until something else closes it.
    GetManager()->KillTimer(this, display_timer_);
    if (seconds != 0) GetManager()->SetTimer(this, display_timer_, static_cast<UiLib::UINT>(seconds) * 1000);
}

int CChatMessageTipUI::MeasureText(const std::wstring& text) {
    QFont font;
    // The width must be measured in the label's own font to match what is drawn; before DoInit or
    // without a manager a default font stands in.
    if (GetManager() && label_) {
        const UiLib::TFontInfo info = GetManager()->GetFontInfo(label_->GetFont());
        font = QFont(QString::fromStdWString(info.sFontName.GetData()));
        font.setPixelSize(info.iSize > 0 ? info.iSize : 12);
        font.setBold(info.bBold);
    }
    return QFontMetrics(font).horizontalAdvance(QString::fromStdWString(text));
}

std::wstring shorten_tip_argument(const std::wstring& format, const std::wstring& argument,
                                  const std::function<bool(const std::wstring&)>& fits) {
    if (fits(format_one(format, argument))) return argument;
    // "..." goes six characters before the end; a shorter argument gets it in front.
    size_t dots = argument.size() > 6 ? argument.size() - 6 : 0;
    std::wstring shortened = argument;
    shortened.insert(dots, L"...");
    // "abcdefghij" first becomes "abcd...efghij", then "abc...efghij" and so on: characters go
    // from just before the dots, and the last six stay. The loop ends at "...efghij" even if that
    // is still too wide.
    while (dots > 0 && !fits(format_one(format, shortened))) {
        shortened.erase(dots - 1, 1);
        --dots;
    }
    return shortened;
}

void CChatMessageTipUI::ShowFormatted(const std::wstring& format, const std::wstring& argument) {
    const int limit = GetFixedWidth() - 24;
    // The fit is tested on the whole formatted text, so a long format leaves less room for the
    // argument. The limit comes from the fixed width, which must be set before this call.
    const std::wstring shown = shorten_tip_argument(
        format, argument, [&](const std::wstring& text) { return MeasureText(text) <= limit; });
    ShowText(format_one(format, shown), 15);
}

void CChatMessageTipUI::ShowMention(const std::wstring& text, const std::wstring& msg_id, int64_t msg_time,
                                    const std::wstring& head_image) {
    if (icon_) {
        icon_->SetVisible(!head_image.empty());
        if (!head_image.empty())
            icon_->SetBkImage((L"file='" + head_image + L"' zoomalg='bilinear'").c_str());
    }
    if (label_) label_->SetText(text.c_str());
    // Storing the id is what lets a tip command or a revoke packet for this message close the tip.
    msg_id_ = msg_id;
    msg_time_ = msg_time;
    SetVisible(true);
    if (!GetManager()) return;
    // A display timer left from an earlier ShowText would otherwise close the mention early.
    GetManager()->KillTimer(this, display_timer_);
    GetManager()->KillTimer(this, check_timer_);
    GetManager()->SetTimer(this, check_timer_, 3000);
}

void CChatMessageTipUI::Close() {
    if (GetManager()) GetManager()->KillTimer(this);
    // Kind 0 is only hidden and can be shown again; other kinds leave their parent for good.
    // Callers must treat the tip as gone after Close, since Remove may destroy it.
    if (kind_ == 0) {
        SetVisible(false);
        return;
    }
    if (auto* parent = dynamic_cast<UiLib::CContainerUI*>(GetParent())) parent->Remove(this);
}

UiLib::LPCTSTR CHeadButtonUI::GetClass() const {
    return L"HeadButtonUI";
}

void CHeadButtonUI::SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) {
    // The attribute is handled here and not passed to the base class; a null value clears the
    // image.
    if (name && std::wstring(name) == L"foreimage") {
        SetForeImage(value ? value : L"");
        return;
    }
    CButtonUI::SetAttribute(name, value);
}

void CHeadButtonUI::SetForeImage(const std::wstring& image) {
    if (image == fore_image_) return;
    fore_image_ = image;
    Invalidate();
}

void CHeadButtonUI::PaintStatusImage(QPainter& painter) {
    CButtonUI::PaintStatusImage(painter);
    // The extra image is drawn after the button's own state image, so it lies on top in every
    // button state.
    if (!fore_image_.empty()) DrawImage(painter, fore_image_.c_str());
}

}  // namespace qel::talkpane
