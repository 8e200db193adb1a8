/*
 * Does the editing work behind the control: it reads the document out, maps between points and
 * positions, finds embedded objects and carries out keys, typing, clipboard copies and drops.
 * Typed characters, line breaks and imported text all pass through Insert(), which keeps the
 * length limit. Edits report through Changed(), which waits while a BeginEdit()/EndEdit() pair is
 * open. The document, the cursor and the object map are shared with the control's own methods.
 * Drags reach it through an event filter on the window's widget.
 */
#include "rich_edit_impl.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "data_object_impl.h"
#include "render.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

using detail::kObjectChar;
using detail::kObjectKey;
using detail::kObjectType;
using detail::normalised;

using detail::text_format;

// Strips the object mark and key from a format. Text typed next to an object would otherwise
// inherit them and be taken for the object itself.
QTextCharFormat detail::text_format(QTextCharFormat format) {
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(kObjectKey);
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    return format;
}

void CRichEditUI::Impl::HandleObjects() {
    doc.documentLayout()->registerHandler(kObjectType, &handler);
}

// Joins paragraphs with one carriage return, just as the document counts one position for a break.
// Paragraphs "ab" and "c" give "ab\rc", where "c" is at 3 both in the string and in the document.
QString CRichEditUI::Impl::RawText() const {
    QString text;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) {
            text += QLatin1Char('\r');
        }
        text += block.text();
    }
    return text;
}

// The text area inside the padding. The maxima keep its right and bottom from falling before its
// left and top in a control smaller than its padding.
RECT CRichEditUI::Impl::Inner() const {
    const RECT& rc = owner.GetPos();
    RECT inner{rc.left + detail::kRichEditPaddingX, rc.top + detail::kRichEditPaddingY,
               std::max(rc.left + detail::kRichEditPaddingX, rc.right - detail::kRichEditPaddingX),
               std::max(rc.top + detail::kRichEditPaddingY, rc.bottom - detail::kRichEditPaddingY)};
    if (!vcenter) return inner;
    // The tip and the password stars are drawn one line high, as the document's single line is.
    const int text =
        static_cast<int>(std::ceil(std::max(doc.size().height(), QFontMetricsF(doc.defaultFont()).height())));
    const int room = inner.bottom - inner.top;
    // With 40 pixels of room and text 16 high, the area starts 12 lower and is 16 high. Taller
    // text keeps the full area, where it can scroll.
    if (text < room) {
        inner.top += (room - text) / 2;
        inner.bottom = inner.top + text;
    }
    return inner;
}

QPointF CRichEditUI::Impl::ToDoc(POINT pt) const {
    const RECT inner = Inner();
    return QPointF(pt.x - inner.left, pt.y - inner.top + scrollY);
}

// Sets the font only when the index has changed, since a new default font makes the document lay
// itself out again. Without a manager the change stays pending for a later call.
void CRichEditUI::Impl::SyncFont() {
    CPaintManagerUI* manager = owner.GetManager();
    if (manager && owner.GetFont() != font) {
        font = owner.GetFont();
        doc.setDefaultFont(detail::to_qfont(manager->GetFontInfo(font)));
    }
}

// The result is in document coordinates; callers add the corner of the text area and take off the
// scroll offset.
QRectF CRichEditUI::Impl::CaretRect(int pos) {
    SyncFont();
    QTextBlock block = doc.findBlock(pos);
    // Asking the document layout for the rectangle first makes sure the paragraph has been laid
    // out before its lines are read.
    const QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        return QRectF(blockRect.x(), blockRect.y(), 1, QFontMetricsF(doc.defaultFont()).height());
    }
    int offset = pos - block.position();
    // Text being composed is laid out in the block at its position without being part of it.
    if (layout->preeditAreaPosition() >= 0 && offset >= layout->preeditAreaPosition()) {
        // With three characters composed at offset 2, a caret at offset 2 is measured at 5, after
        // them, while one at offset 1 stays where it is.
        offset += static_cast<int>(layout->preeditAreaText().size());
    }
    QTextLine line = layout->lineForTextPosition(offset);
    if (!line.isValid()) {
        line = layout->lineAt(layout->lineCount() - 1);
    }
    return QRectF(blockRect.x() + line.cursorToX(offset), blockRect.y() + line.y(), 1, line.height());
}

// The character alone does not make an object: its format must carry the object type and a key
// still in the map. Positions outside the text give null.
std::shared_ptr<COleObject> CRichEditUI::Impl::ObjectAt(long cp) const {
    if (cp < 0 || cp >= Length() || doc.characterAt(static_cast<int>(cp)) != QChar(kObjectChar)) {
        return nullptr;
    }
    QTextCursor at(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before it, hence one past `cp`.
    at.setPosition(static_cast<int>(cp + 1));
    const QTextCharFormat format = at.charFormat();
    if (format.objectType() != kObjectType) {
        return nullptr;
    }
    auto it = objects.find(format.intProperty(kObjectKey));
    return it == objects.end() ? nullptr : it->second;
}

std::shared_ptr<COleObject> CRichEditUI::Impl::ObjectAtPoint(POINT pt, long& cp) {
    const QPointF point = ToDoc(pt);
    const int hit = doc.documentLayout()->hitTest(point, Qt::FuzzyHit);
    // A hit is a place between characters, so the object may lie on either side of it. At hit 0
    // the first candidate is -1, which ObjectAt() rejects.
    for (int candidate : {hit - 1, hit}) {
        auto object = ObjectAt(candidate);
        if (!object) {
            continue;
        }
        const QRectF caret = CaretRect(candidate);
        const SIZE size = object->GetExtent();
        // A fuzzy hit names the nearest place even for a point well outside, so the point is
        // checked against the object's own box. That box stands on the bottom of the line, as the
        // object's alignment does. `cp` is set only on success.
        const QRectF bounds(caret.x(), caret.bottom() - size.cy, size.cx, size.cy);
        if (bounds.contains(point)) {
            cp = candidate;
            return object;
        }
    }
    return nullptr;
}

int CRichEditUI::Impl::HitPosition(POINT pt) {
    SyncFont();
    const int hit = doc.documentLayout()->hitTest(ToDoc(pt), Qt::FuzzyHit);
    // The clamp keeps the position usable for the cursor even if the layout reports no hit with
    // -1.
    return std::clamp(hit, 0, static_cast<int>(Length()));
}

void CRichEditUI::Impl::Changed() {
    if (editDepth > 0) {
        // The layout of the document is brought up to date when the edit ends.
        changedInEdit = true;
        return;
    }
    // The notification goes last, so a handler finds the view already scrolled to the new caret.
    owner.EnsureCaretVisible();
    owner.Invalidate();
    if (CPaintManagerUI* manager = owner.GetManager()) {
        manager->SendNotify(&owner, L"textchanged");
    }
}

void CRichEditUI::Impl::SelectionMoved() {
    owner.EnsureCaretVisible();
    owner.Invalidate();
}

// Groups edits into one undo step and at most one notification. Calls may nest, each needs its
// EndEdit(), and only the outermost pair opens and closes the block.
void CRichEditUI::Impl::BeginEdit() {
    if (editDepth++ == 0) {
        cursor.beginEditBlock();
    }
}

void CRichEditUI::Impl::EndEdit() {
    if (--editDepth > 0) {
        return;
    }
    cursor.endEditBlock();
    // The flag is cleared before Changed() runs, so an edit made by a notification handler starts
    // with a clean one.
    if (std::exchange(changedInEdit, false)) {
        Changed();
    }
}

// The selection counts as free because an insertion replaces it: with a limit of 10, a length of 8
// and 3 selected, 5 characters fit. A text already over its limit gives 0.
long CRichEditUI::Impl::Room() const {
    return std::max(0L, limit - (Length() - (cursor.selectionEnd() - cursor.selectionStart())));
}

void CRichEditUI::Impl::Insert(const QString& text) {
    qsizetype fits = std::min<qsizetype>(text.size(), Room());
    // Keeps a surrogate pair whole. If three units fit and the text is "ab" followed by a pair,
    // the cut would fall inside the pair, so only "ab" goes in.
    if (fits > 0 && fits < text.size() && text[fits - 1].isHighSurrogate() && text[fits].isLowSurrogate()) {
        --fits;
    }
    const bool cut = fits < text.size();
    // An empty insertion still removes the selected text, and that counts as a change.
    if (fits > 0 || cursor.hasSelection()) {
        cursor.insertText(text.left(fits), text_format(cursor.charFormat()));
        Changed();
    }
    if (cut) {
        NotifyFull();
    }
}

// The owner tells the user that the box is full (as a rich edit's maximum-text notice).
void CRichEditUI::Impl::NotifyFull() {
    if (CPaintManagerUI* manager = owner.GetManager()) {
        manager->SendNotify(&owner, L"maxtext");
    }
}

// A wchar_t carries a whole code point here, so a lone surrogate is not a character and is
// dropped. A code point above 0xFFFF becomes two units in the document and uses two places of the
// limit.
void CRichEditUI::Impl::TypeChar(wchar_t ch) {
    // Control characters come as key presses; only printable text goes in.
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    if (readOnly || ch < 0x20 || ch == 0x7F || surrogate || static_cast<uint32_t>(ch) > 0x10FFFF) {
        return;
    }
    const char32_t code = static_cast<char32_t>(ch);
    Insert(QString::fromUcs4(&code, 1));
}

// Without a selection, one is first made by stepping once in the given direction. At the edge of
// the text that selects nothing, and no change is reported.
void CRichEditUI::Impl::Delete(QTextCursor::MoveOperation direction) {
    if (readOnly) {
        return;
    }
    if (!cursor.hasSelection()) {
        cursor.movePosition(direction, QTextCursor::KeepAnchor);
        if (!cursor.hasSelection()) {
            return;
        }
    }
    cursor.removeSelectedText();
    Changed();
}

void CRichEditUI::Impl::Move(QTextCursor::MoveOperation operation, bool extend) {
    cursor.movePosition(operation, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    SelectionMoved();
}

// With exactly one object selected and a callback set, the key activates the object. Otherwise it
// breaks the line if the edit wants this key combination and is writable; if not, the owner gets
// "return".
void CRichEditUI::Impl::Return(bool ctrl) {
    const CHARRANGE sel = owner.GetSel();
    if (sel.cpMax == sel.cpMin + 1 && richCallback) {
        if (auto object = ObjectAt(sel.cpMin)) {
            richCallback->OnActivateObject(&owner, object.get());
            return;
        }
    }
    if (!readOnly && (ctrl ? wantCtrlReturn : wantReturn)) {
        Insert(QStringLiteral("\n"));
    } else if (CPaintManagerUI* manager = owner.GetManager()) {
        manager->SendNotify(&owner, L"return");
    }
}

void CRichEditUI::Impl::Key(wchar_t key, UINT state) {
    const bool shift = (state & MK_SHIFT) != 0;
    const bool ctrl = (state & MK_CONTROL) != 0;
    switch (key) {
        case VK_RETURN:
            Return(ctrl);
            break;
        case VK_BACK:
            Delete(QTextCursor::PreviousCharacter);
            break;
        case VK_DELETE:
            Delete(QTextCursor::NextCharacter);
            break;
        case VK_LEFT:
            Move(QTextCursor::PreviousCharacter, shift);
            break;
        case VK_RIGHT:
            Move(QTextCursor::NextCharacter, shift);
            break;
        case VK_UP:
            Move(QTextCursor::Up, shift);
            break;
        case VK_DOWN:
            Move(QTextCursor::Down, shift);
            break;
        case VK_HOME:
            Move(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, shift);
            break;
        case VK_END:
            Move(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, shift);
            break;
        default:
            // Other keys matter only with Ctrl held; plain characters arrive separately through
            // TypeChar().
            if (ctrl) {
                Shortcut(key);
            }
            break;
    }
}

// Compares key codes, which are the capital letters whether or not Shift is down. The calls go
// through the control because the password and read-only checks are made there.
void CRichEditUI::Impl::Shortcut(wchar_t key) {
    switch (key) {
        case 'A':
            owner.SetSelAll();
            break;
        case 'C':
            owner.Copy();
            break;
        case 'X':
            owner.Cut();
            break;
        case 'V':
            owner.Paste();
            break;
        case 'Z':
            owner.Undo();
            break;
        default:
            break;
    }
}

// The owner's callback may fill the clipboard itself, and then nothing more is done. Otherwise
// plain text is copied without the object characters: "a", an object and "b" give "ab". Cut()
// relies on false meaning that nothing was copied. The password check is left to the callers.
bool CRichEditUI::Impl::CopyOut(const CHARRANGE& sel, UINT operation) {
    if (oleCallback && oleCallback->GetClipboardData(&owner, sel, operation)) {
        return true;
    }
    std::u16string text = owner.GetTextRange(sel.cpMin, sel.cpMax);
    std::erase(text, kObjectChar);
    if (!OpenClipboard()) {
        return false;
    }
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
    return true;
}

void CRichEditUI::Impl::Import(const CDataObject& data, UINT operation) {
    if (readOnly) {
        return;
    }
    // Opened before the callback, so whatever the owner inserts from it joins the text below in
    // one undo step and one notification. EndEdit() is reached whether or not the owner accepts
    // the data.
    BeginEdit();
    if (!oleCallback || oleCallback->QueryAcceptData(&owner, data, operation, true)) {
        if (auto text = data.GetText(); text && !text->empty()) {
            Insert(normalised(*text));
        }
    }
    EndEdit();
}

void CRichEditUI::Impl::Drop(const QMimeData* mime, POINT pt) {
    const int pos = HitPosition(pt);
    // Placing the caret also drops the old selection, so the dropped data is inserted at the point
    // and does not replace selected text.
    cursor.setPosition(pos);
    CDataObject data;
    detail::take_snapshot(mime, data);
    Import(data, RECO_DROP);
    owner.Invalidate();
}

// The filter sits on the window's widget, since the control is only a rectangle within it. It is
// installed once; without a widget nothing happens, and a later call can still succeed.
void CRichEditUI::Impl::InstallDropTarget() {
    CPaintManagerUI* manager = owner.GetManager();
    CWindowWnd* window = manager ? CWindowWnd::FromHandle(manager->GetPaintWindow()) : nullptr;
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget || drop) {
        return;
    }
    drop = std::make_unique<RichEditDropFilter>(*this);
    widget->setAcceptDrops(true);
    widget->installEventFilter(drop.get());
}

// The widget accepts drags for its whole area, so each one is narrowed down here to this control's
// rectangle and state.
bool CRichEditUI::Impl::TakesDrop(POINT pt) const {
    return owner.IsVisible() && owner.IsEnabled() && !readOnly && detail::contains(owner.GetPos(), pt);
}

// Returning true consumes a drag meant for this control. Other events go on to the widget and its
// other filters, so several edits can share one window. Moves are judged anew each time, as the
// pointer may enter or leave the control during a drag.
bool RichEditDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            const QPoint p = drag->position().toPoint();
            if (!impl_.TakesDrop(POINT{p.x(), p.y()})) {
                return QObject::eventFilter(watched, event);
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint p = drop->position().toPoint();
            if (!impl_.TakesDrop(POINT{p.x(), p.y()})) {
                return QObject::eventFilter(watched, event);
            }
            drop->acceptProposedAction();
            impl_.Drop(drop->mimeData(), POINT{p.x(), p.y()});
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace UiLib
