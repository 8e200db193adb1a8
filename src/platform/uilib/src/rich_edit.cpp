/*
 * Presents a rich text edit control over a QTextDocument and a cursor that live in Impl. Input
 * events, attributes and the owner's calls arrive here; typing, keys, hit testing and limits are
 * handed to Impl, and clipboard work is shared with it. Text edits end in Impl::Changed(), which
 * scrolls to the caret, repaints and notifies, while selection moves end in
 * Impl::SelectionMoved(). Text offsets, selection ends and object places are all document
 * positions, in which a paragraph break or an embedded object takes one place. Painting either
 * lets the document draw itself or, for a tip or a password, draws a single line by hand.
 */
#include "uilib/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

#include "attributes.h"
#include "language_text.h"
#include "render.h"
#include "rich_edit_impl.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

using detail::kObjectChar;
using detail::kObjectKey;
using detail::kObjectType;
using detail::normalised;
using detail::text_format;

namespace {

// Pixels scrolled for each 120 units of wheel delta.
constexpr int kWheelStep = 20;

}  // namespace

CRichEditUI::CRichEditUI() : m_impl(std::make_unique<Impl>(*this)) {
    m_dwBkColor = 0xFFFFFFFF;
}

CRichEditUI::~CRichEditUI() = default;

LPCTSTR CRichEditUI::GetClass() const {
    return L"RichEditUI";
}

// Paragraph breaks come out as carriage returns and objects as kObjectChar. A wchar_t holds a
// whole code point here, so a surrogate pair becomes one element and later offsets no longer match
// document positions; GetTextRange() returns UTF-16 and does match them.
CDuiString CRichEditUI::GetText() const {
    return CDuiString(m_impl->RawText().toStdWString());
}

// Replaces everything, objects included, and leaves no undo history. A null text empties the
// control. The length limit is not applied here; it governs Insert() and InsertObject().
void CRichEditUI::SetText(LPCTSTR text) {
    Impl& impl = *m_impl;
    const QString content = normalised(QString::fromStdWString(text ? text : L"").toStdU16String());
    impl.doc.setUndoRedoEnabled(false);
    impl.doc.clear();
    impl.doc.setDocumentMargin(0);
    // The characters that referred to these keys are gone. nextKey is not reset, so later objects
    // do not reuse old keys.
    impl.objects.clear();
    impl.cursor = QTextCursor(&impl.doc);
    // A value other than the control's font index makes SyncFont() set the document's font again.
    impl.font = -2;
    impl.SyncFont();
    impl.doc.setTextWidth(impl.Inner().right - impl.Inner().left);
    impl.cursor.insertText(content);
    impl.doc.setUndoRedoEnabled(true);
    impl.Changed();
}

long CRichEditUI::GetTextLength() const {
    return m_impl->Length();
}

// Out-of-range ends are clamped: for "abc", (1, 99) gives "bc". A negative end does not mean the
// end of the text as it does in SetSel(): (2, -1) is clamped to (2, 2) and gives an empty string.
std::u16string CRichEditUI::GetTextRange(long start, long end) const {
    const QString text = m_impl->RawText();
    start = std::clamp(start, 0L, static_cast<long>(text.size()));
    end = std::clamp(end, start, static_cast<long>(text.size()));
    return text.mid(start, end - start).toStdU16String();
}

bool CRichEditUI::IsReadOnly() const {
    return m_impl->readOnly;
}
void CRichEditUI::SetReadOnly(bool readOnly) {
    m_impl->readOnly = readOnly;
}
bool CRichEditUI::IsPasswordMode() const {
    return m_impl->password;
}
void CRichEditUI::SetPasswordMode(bool password) {
    m_impl->password = password;
    // Drops text still being composed, since the switch changes what IsInputMethodEnabled()
    // answers. For the same reason the manager is told below when the control has the focus.
    SetCompositionText(L"");
    Invalidate();
    if (m_pManager && IsFocused()) {
        m_pManager->InputMethodChanged();
    }
}
bool CRichEditUI::IsWantReturn() const {
    return m_impl->wantReturn;
}
void CRichEditUI::SetWantReturn(bool want) {
    m_impl->wantReturn = want;
}
bool CRichEditUI::IsWantCtrlReturn() const {
    return m_impl->wantCtrlReturn;
}
void CRichEditUI::SetWantCtrlReturn(bool want) {
    m_impl->wantCtrlReturn = want;
}
void CRichEditUI::SetTipValue(LPCTSTR text) {
    m_impl->tip = text ? text : L"";
    Invalidate();
}
CDuiString CRichEditUI::GetTipValue() const {
    return CDuiString(m_impl->tip);
}
void CRichEditUI::SetTipValueColor(DWORD color) {
    m_impl->tipColor = color;
    Invalidate();
}

// Works through a cursor of its own, so the user's selection stays as it is. A negative `end`
// means the end of the text. Only the weight is merged in, which leaves other formatting and
// object marks alone, and no "textchanged" is sent.
void CRichEditUI::SetBold(long start, long end, bool bold) {
    QTextCursor range(&m_impl->doc);
    range.setPosition(std::clamp(start, 0L, GetTextLength()));
    range.setPosition(std::clamp(end < 0 ? GetTextLength() : end, 0L, GetTextLength()),
                      QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    range.mergeCharFormat(format);
    Invalidate();
}

bool CRichEditUI::IsBold(long position) const {
    QTextCursor at(&m_impl->doc);
    // charFormat() describes the character before the cursor, so asking about character 4 needs
    // the cursor at 5. At the end of the text the clamp makes it answer for the last character.
    at.setPosition(std::clamp(position + 1, 0L, GetTextLength()));
    return at.charFormat().fontWeight() >= QFont::Bold;
}

void CRichEditUI::GetSel(long& start, long& end) const {
    start = m_impl->cursor.selectionStart();
    end = m_impl->cursor.selectionEnd();
}

CHARRANGE CRichEditUI::GetSel() const {
    CHARRANGE range;
    GetSel(range.cpMin, range.cpMax);
    return range;
}

// Puts the anchor at `start` and the caret at `end`. In a text of 10, (4, 99) selects 4 to 10 and
// (0, -1) selects everything. With (7, 3) the caret stands at 3, and GetSel() still reports 3 and
// 7 in rising order.
void CRichEditUI::SetSel(long start, long end) {
    const long length = GetTextLength();
    end = end < 0 ? length : std::min(end, length);
    start = std::clamp(start, 0L, length);
    // The first call moves the anchor and the caret together; the second leaves the anchor behind
    // and so makes the selection.
    m_impl->cursor.setPosition(static_cast<int>(start));
    m_impl->cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    m_impl->SelectionMoved();
}

void CRichEditUI::SetSelAll() {
    SetSel(0, -1);
}

// Counted in document positions, with a negative limit taken as 0. Text already longer than a new
// limit is not cut; it only leaves no room for more.
void CRichEditUI::SetLimitText(long limit) {
    m_impl->limit = std::max(0L, limit);
}

long CRichEditUI::GetLimitText() const {
    return m_impl->limit;
}

// The read-only flag holds back the user's edits, not this call. The limit does apply: Insert()
// cuts what does not fit and reports it.
void CRichEditUI::ReplaceSel(const std::u16string& text, bool canUndo) {
    Impl& impl = *m_impl;
    if (!canUndo) {
        // Not undoable: the history before it no longer matches the text either.
        impl.doc.setUndoRedoEnabled(false);
    }
    impl.Insert(normalised(text));
    // Recording starts again with the next edit; after an undoable replacement it was on already
    // and nothing changes.
    impl.doc.setUndoRedoEnabled(true);
}

void CRichEditUI::ReplaceSel(LPCTSTR text, bool canUndo) {
    ReplaceSel(QString::fromStdWString(text ? text : L"").toStdU16String(), canUndo);
}

bool CRichEditUI::CanUndo() const {
    return m_impl->doc.isUndoAvailable();
}

bool CRichEditUI::Undo() {
    if (!CanUndo() || m_impl->readOnly) {
        return false;
    }
    // Passing the cursor lets the document place the caret where the undone edit was.
    m_impl->doc.undo(&m_impl->cursor);
    m_impl->Changed();
    return true;
}

void CRichEditUI::Copy() {
    const CHARRANGE sel = GetSel();
    if (m_impl->password || sel.cpMin == sel.cpMax) {
        return;
    }
    m_impl->CopyOut(sel, RECO_COPY);
}

void CRichEditUI::Cut() {
    Impl& impl = *m_impl;
    const CHARRANGE sel = GetSel();
    // CopyOut() comes last in the test, so the text is removed only once it has been copied; if
    // the clipboard cannot be opened, it stays.
    if (impl.password || impl.readOnly || sel.cpMin == sel.cpMax || !impl.CopyOut(sel, RECO_CUT)) {
        return;
    }
    impl.cursor.removeSelectedText();
    impl.Changed();
}

void CRichEditUI::Paste() {
    CDataObject data;
    if (m_impl->readOnly || !OpenClipboard()) {
        return;
    }
    GetClipboardDataObject(data);
    // The clipboard is closed before the import because Import() can call the owner back, and the
    // data has already been collected in `data`.
    CloseClipboard();
    m_impl->Import(data, RECO_PASTE);
}

// Accepts more than Import() inserts by itself: HTML, bitmaps and file lists count too, though
// without the owner's callback only text goes in.
bool CRichEditUI::IsPaste() const {
    CDataObject data;
    if (m_impl->readOnly || !OpenClipboard()) {
        return false;
    }
    GetClipboardDataObject(data);
    CloseClipboard();
    return data.HasFormat(CF_UNICODETEXT) || data.HasFormat(RegisterClipboardFormat(L"HTML Format")) ||
           data.HasFormat(CF_DIB) || data.HasFormat(CF_HDROP);
}

bool CRichEditUI::InsertImage(const std::wstring& path, int id, SIZE largest) {
    auto image = CImageOleObject::Load(path, id);
    // Scaled before insertion, so the object already has its final extent when the document lays
    // it out.
    if (image) image->FitWithin(largest);
    return image && InsertObject(std::move(image));
}

// Goes by the characters in the text, not by the object map, which also keeps objects whose
// character has been deleted.
long CRichEditUI::GetObjectCount() const {
    long count = 0;
    for (long cp = 0; cp < GetTextLength(); ++cp) {
        count += m_impl->ObjectAt(cp) != nullptr;
    }
    return count;
}

bool CRichEditUI::GetObject(long cp, REOBJECT& out) const {
    auto object = m_impl->ObjectAt(cp);
    if (!object) {
        return false;
    }
    out.cp = cp;
    // Has to be read before the next line moves the pointer out of `object`.
    out.clsid = object->GetUserClassID();
    out.poleobj = std::move(object);
    return true;
}

// An object is one special character whose format carries a key into the object map. It replaces
// the selection as typed text would, so it needs a single free place after the selection is
// discounted.
bool CRichEditUI::InsertObject(std::shared_ptr<COleObject> object) {
    Impl& impl = *m_impl;
    if (!object) {
        return false;
    }
    if (impl.Room() < 1) {
        impl.NotifyFull();
        return false;
    }
    const int key = impl.nextKey++;
    // The object is shared and can outlive this control. The weak token turns a late repaint
    // request into a no-op instead of a call on a destroyed control.
    std::weak_ptr<void> life = GetLifeToken();
    object->SetRepaint([this, life] {
        if (!life.expired()) {
            Invalidate();
        }
    });
    // Deleting the character later does not remove this entry, so undoing the deletion finds the
    // same object again by its key.
    impl.objects.emplace(key, std::move(object));
    // Starts from the format at the caret without any object mark, so a neighbouring object's key
    // is not carried over.
    QTextCharFormat format = text_format(impl.cursor.charFormat());
    format.setObjectType(kObjectType);
    format.setProperty(kObjectKey, key);
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    // The layout needs the handler before it meets the new character, as it asks the handler for
    // the object's size.
    impl.HandleObjects();
    impl.cursor.insertText(QString(QChar(kObjectChar)), format);
    impl.Changed();
    return true;
}

void CRichEditUI::SetOleCallback(IRichEditOleCallback* callback) {
    m_impl->oleCallback = callback;
}
IRichEditOleCallback* CRichEditUI::GetOleCallback() const {
    return m_impl->oleCallback;
}
void CRichEditUI::SetRichEditCallback(IRichEditCallback* callback) {
    m_impl->richCallback = callback;
}

// Gives the caret in the same coordinates as GetPos(), one pixel wide. It fails only when the
// control has no manager.
bool CRichEditUI::GetCaretRect(RECT& rc) {
    if (!m_pManager) {
        return false;
    }
    const RECT inner = m_impl->Inner();
    if (m_impl->password) {
        // A password is not drawn by the document, so the caret is measured along the stars: at
        // position 3 it stands after the width of "***". Scrolling plays no part in this single
        // line.
        QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
        const int x =
            inner.left + metrics.horizontalAdvance(QString(m_impl->cursor.position(), QLatin1Char('*')));
        rc = RECT{x, inner.top, x + 1, inner.top + metrics.height()};
        return true;
    }
    const QRectF caret = m_impl->CaretRect(m_impl->cursor.position());
    const int x = inner.left + static_cast<int>(caret.x());
    const int y = inner.top + static_cast<int>(caret.y()) - m_impl->scrollY;
    rc = RECT{x, y, x + 1, y + static_cast<int>(caret.height())};
    return true;
}

bool CRichEditUI::GetCaretScreenRect(RECT& rc) const {
    CWindowWnd* window = m_pManager ? CWindowWnd::FromHandle(m_pManager->GetPaintWindow()) : nullptr;
    RECT client;
    // GetCaretRect() is not const, because finding the caret can bring the document's font up to
    // date.
    if (!window || !window->GetWidget() || !const_cast<CRichEditUI*>(this)->GetCaretRect(client)) {
        return false;
    }
    const QPoint origin = window->GetWidget()->mapToGlobal(QPoint(0, 0));
    rc = RECT{client.left + origin.x(), client.top + origin.y(), client.right + origin.x(),
              client.bottom + origin.y()};
    return true;
}

// Scrolls by the least that shows the caret. With 100 pixels visible, scrollY at 0 and a caret
// from 115 to 130, scrollY becomes 30. A control with no height yet is left alone.
void CRichEditUI::EnsureCaretVisible() {
    Impl& impl = *m_impl;
    const RECT inner = impl.Inner();
    const int visible = inner.bottom - inner.top;
    if (visible <= 0) {
        return;
    }
    const QRectF caret = impl.CaretRect(impl.cursor.position());
    if (caret.top() < impl.scrollY) {
        impl.scrollY = static_cast<int>(caret.top());
    } else if (caret.bottom() > impl.scrollY + visible) {
        impl.scrollY = static_cast<int>(caret.bottom()) - visible;
    }
    // The clamp also pulls the view back when the text has become shorter than the old scroll
    // offset allows.
    const int range = std::max(0, static_cast<int>(impl.doc.size().height()) - visible);
    impl.scrollY = std::clamp(impl.scrollY, 0, range);
}

int CRichEditUI::GetScrollPos() const {
    return m_impl->scrollY;
}

bool CRichEditUI::IsInputMethodEnabled() const {
    return IsEnabled() && !m_impl->readOnly && !m_impl->password;
}

bool CRichEditUI::IsSensitiveInput() const {
    return m_impl->password;
}

// Composed text lives only in the layout of the caret's paragraph, so it is not part of GetText(),
// the length or the undo history. Where input methods are not allowed, any text given counts as
// empty.
void CRichEditUI::SetCompositionText(LPCTSTR text) {
    Impl& impl = *m_impl;
    impl.composition = IsInputMethodEnabled() && text ? QString::fromStdWString(text) : QString();
    // Walks all paragraphs, because the caret may have moved to another one since the last
    // composition text was placed.
    for (QTextBlock block = impl.doc.begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->preeditAreaText().isEmpty()) {
            block.layout()->setPreeditArea(-1, QString());
            impl.doc.markContentsDirty(block.position(), block.length());
        }
    }
    if (!impl.composition.isEmpty()) {
        QTextBlock block = impl.cursor.block();
        // The layout counts from the start of its paragraph: a caret at 12 in a paragraph starting
        // at 10 gives 2. Marking the paragraph dirty then has it laid out with the new text.
        block.layout()->setPreeditArea(impl.cursor.position() - block.position(), impl.composition);
        impl.doc.markContentsDirty(block.position(), block.length());
    }
    Invalidate();
}

void CRichEditUI::SetPos(RECT rc) {
    // The base class goes first because Inner() is computed from the new position; the wrap width
    // and the scroll offset then follow from it.
    CControlUI::SetPos(rc);
    const RECT inner = m_impl->Inner();
    m_impl->SyncFont();
    m_impl->doc.setTextWidth(inner.right - inner.left);
    EnsureCaretVisible();
}

// Both steps need the manager: one to look up the font, the other to reach the window's widget.
void CRichEditUI::DoInit() {
    m_impl->SyncFont();
    m_impl->InstallDropTarget();
}

// A branch that returns has consumed the event; one that breaks passes it on to the base class. A
// disabled control leaves everything to the base class.
void CRichEditUI::DoEvent(TEventUI& event) {
    Impl& impl = *m_impl;
    if (!IsEnabled()) {
        CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_CHAR:
            impl.TypeChar(event.chKey);
            return;
        case UIEVENT_KEYDOWN:
            impl.Key(event.chKey, event.wKeyState);
            return;
        case UIEVENT_BUTTONDOWN: {
            long cp = 0;
            // A press on an object selects its one character instead of placing the caret beside
            // it.
            if (impl.ObjectAtPoint(event.ptMouse, cp)) {
                SetSel(cp, cp + 1);
                return;
            }
            impl.cursor.setPosition(impl.HitPosition(event.ptMouse), (event.wKeyState & MK_SHIFT)
                                                                         ? QTextCursor::KeepAnchor
                                                                         : QTextCursor::MoveAnchor);
            impl.SelectionMoved();
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (event.wKeyState & MK_LBUTTON) {
                // Keeps the anchor set by the button press, so dragging stretches the selection
                // from there.
                impl.cursor.setPosition(impl.HitPosition(event.ptMouse), QTextCursor::KeepAnchor);
                impl.SelectionMoved();
            }
            return;
        case UIEVENT_DBLCLICK: {
            long cp = 0;
            // `object` shares ownership, so it stays alive through the callback even if the owner
            // removes it from the text.
            if (auto object = impl.ObjectAtPoint(event.ptMouse, cp)) {
                SetSel(cp, cp + 1);
                if (impl.richCallback) {
                    impl.richCallback->OnActivateObject(this, object.get());
                }
            }
            return;
        }
        case UIEVENT_RBUTTONUP: {
            long cp = 0;
            auto object = impl.ObjectAtPoint(event.ptMouse, cp);
            if (object) {
                SetSel(cp, cp + 1);
            }
            const CHARRANGE sel = GetSel();
            // An object under the pointer decides the type. Otherwise a selection from 2 to 3 is
            // SEL_TEXT, and one from 2 to 6 adds SEL_MULTICHAR.
            UINT selType = object ? SEL_OBJECT : SEL_EMPTY;
            if (!object && sel.cpMax > sel.cpMin) {
                selType = sel.cpMax - sel.cpMin > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT;
            }
            if (impl.oleCallback) {
                impl.oleCallback->GetContextMenu(this, selType, object.get(), sel);
            }
            return;
        }
        case UIEVENT_SCROLLWHEEL: {
            const int before = impl.scrollY;
            const int visible = impl.Inner().bottom - impl.Inner().top;
            const int range = std::max(0, static_cast<int>(impl.doc.size().height()) - visible);
            // A positive delta moves towards the top: 240 takes 40 pixels off scrollY, within the
            // range.
            impl.scrollY =
                std::clamp(impl.scrollY - GET_WHEEL_DELTA_WPARAM(event.wParam) / 120 * kWheelStep, 0, range);
            // At either end of the range nothing moves, and the event goes on to the base class.
            if (impl.scrollY != before) {
                Invalidate();
                return;
            }
            break;
        }
        case UIEVENT_KILLFOCUS:
            SetCompositionText(L"");
            break;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

// Handles the edit's own attributes and passes other names to the base class. The setters are used
// where they exist, so their side effects apply from a skin as well.
void CRichEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"readonly")) {
        SetReadOnly(detail::parse_bool(value));
    } else if (detail::same(name, L"password")) {
        SetPasswordMode(detail::parse_bool(value));
    } else if (detail::same(name, L"wantreturn")) {
        SetWantReturn(detail::parse_bool(value));
    } else if (detail::same(name, L"wantctrlreturn")) {
        SetWantCtrlReturn(detail::parse_bool(value));
    } else if (detail::same(name, L"vcenter")) {
        m_impl->vcenter = detail::parse_bool(value);
        Invalidate();
    } else if (detail::same(name, L"tipvalue")) {
        SetTipValue(value);
    } else if (detail::same(name, L"tipvaluecolor")) {
        SetTipValueColor(detail::parse_color(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CRichEditUI::PaintText(QPainter& painter) {
    Impl& impl = *m_impl;
    // Comes before Inner(), which uses the font's height when the text is centred vertically.
    impl.SyncFont();
    const RECT inner = impl.Inner();
    const QRect clip = detail::to_qrect(inner);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    const bool focused = IsFocused();
    const QFont font = impl.doc.defaultFont();
    // An empty edit shows its tip, a password edit too; no glyph of a password is ever drawn.
    const bool tip = GetTextLength() == 0 && !impl.tip.empty() && impl.composition.isEmpty();
    // An empty password edit with a tip shows the tip; otherwise its length is shown in stars. The
    // caret is drawn by hand here because the document, which would draw it, is not used.
    if (impl.password || tip) {
        painter.setFont(font);
        painter.setPen(detail::to_qcolor(tip ? impl.tipColor : m_dwTextColor));
        // A tip names its language text as texts do ("<langid::key>" of the control's group).
        const QString shown =
            tip ? QString::fromWCharArray(
                      detail::resolve_language(CDuiString(impl.tip.c_str()), GetLanguageGroup()).GetData())
                : QString(static_cast<int>(GetTextLength()), QLatin1Char('*'));
        painter.drawText(clip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        RECT caret;
        if (focused && GetCaretRect(caret)) {
            painter.fillRect(detail::to_qrect(caret), detail::to_qcolor(m_dwTextColor));
        }
    } else {
        painter.translate(inner.left, inner.top - impl.scrollY);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, detail::to_qcolor(m_dwTextColor));
        // Below -1 the caret is an offset into the text being composed: put it at its end.
        context.cursorPosition = !focused ? -1
                                 : impl.composition.isEmpty()
                                     ? impl.cursor.position()
                                     : -2 - static_cast<int>(impl.composition.size());
        if (impl.cursor.hasSelection()) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = impl.cursor;
            selection.format.setBackground(QColor(0x33, 0x99, 0xFF));
            selection.format.setForeground(Qt::white);
            context.selections.push_back(selection);
        }
        impl.doc.documentLayout()->draw(&painter, context);
    }
    painter.restore();
}

}  // namespace UiLib
