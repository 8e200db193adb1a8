#include "uilib/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <map>

#include "attributes.h"
#include "data_object_impl.h"
#include "render.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

namespace {

constexpr int kObjectType = QTextFormat::UserObject + 1;
constexpr int kObjectKey = QTextFormat::UserProperty + 1;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
constexpr int kWheelStep = 20;
constexpr char16_t kObjectChar = 0xFFFC;
constexpr char16_t kParagraph = 0x2029;

// "\r\n", "\r" and "\n" are one line break each; the document makes "\n" a new block.
QString normalised(const std::u16string& text) {
    QString out = QString::fromStdU16String(text);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// A format for typed text: what surrounds the caret, never an object's.
QTextCharFormat text_format(QTextCharFormat format) {
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(kObjectKey);
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    return format;
}

}  // namespace

// Lays out and draws the embedded objects for the document. qobject_cast finds the interface
// through qt_metacast; it is answered here directly, so the class needs no meta-object compiler.
class ObjectHandler : public QObject, public QTextObjectInterface {
public:
    explicit ObjectHandler(std::map<int, std::shared_ptr<COleObject>>& objects) : objects_(objects) {}

    void* qt_metacast(const char* name) override {
        if (name && std::strcmp(name, "org.qt-project.Qt.QTextObjectInterface") == 0) {
            return static_cast<QTextObjectInterface*>(this);
        }
        return QObject::qt_metacast(name);
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        COleObject* object = find(format);
        if (!object) {
            return {};
        }
        const SIZE size = object->GetExtent();
        return QSizeF(std::max(0, size.cx), std::max(0, size.cy));
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        if (COleObject* object = find(format)) {
            object->Draw(*painter, detail::to_rect(rect.toRect()));
        }
    }

private:
    COleObject* find(const QTextFormat& format) const {
        auto it = objects_.find(format.intProperty(kObjectKey));
        return it == objects_.end() ? nullptr : it->second.get();
    }

    std::map<int, std::shared_ptr<COleObject>>& objects_;
};

// Takes drags and drops over the control from the window's widget.
class DropFilter : public QObject {
public:
    explicit DropFilter(CRichEditUI::Impl& impl) : impl_(impl) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CRichEditUI::Impl& impl_;
};

struct CRichEditUI::Impl {
    explicit Impl(CRichEditUI& owner) : owner(owner), handler(objects) { RegisterHandler(); }

    // The control's own padding is the only margin, so that document and client pixels differ
    // by the inner rectangle's corner alone.
    void RegisterHandler() {
        doc.setDocumentMargin(0);
        doc.documentLayout()->registerHandler(kObjectType, &handler);
    }

    long Length() const { return doc.characterCount() - 1; }

    QString RawText() const {
        QString text;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (block != doc.begin()) {
                text += QLatin1Char('\r');
            }
            text += block.text();
        }
        return text;
    }

    RECT Inner() const {
        const RECT& rc = owner.GetPos();
        return RECT{rc.left + kPaddingX, rc.top + kPaddingY,
                    std::max(rc.left + kPaddingX, rc.right - kPaddingX),
                    std::max(rc.top + kPaddingY, rc.bottom - kPaddingY)};
    }

    QPointF ToDoc(POINT pt) const {
        const RECT inner = Inner();
        return QPointF(pt.x - inner.left, pt.y - inner.top + scrollY);
    }

    void SyncFont() {
        CPaintManagerUI* manager = owner.GetManager();
        if (manager && owner.GetFont() != font) {
            font = owner.GetFont();
            doc.setDefaultFont(detail::to_qfont(manager->GetFontInfo(font)));
        }
    }

    // The caret at `pos` in document coordinates.
    QRectF CaretRect(int pos) {
        SyncFont();
        QTextBlock block = doc.findBlock(pos);
        const QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            return QRectF(blockRect.x(), blockRect.y(), 1, QFontMetricsF(doc.defaultFont()).height());
        }
        int offset = pos - block.position();
        // Text being composed is laid out in the block at its position without being part of it.
        if (layout->preeditAreaPosition() >= 0 && offset >= layout->preeditAreaPosition()) {
            offset += static_cast<int>(layout->preeditAreaText().size());
        }
        QTextLine line = layout->lineForTextPosition(offset);
        if (!line.isValid()) {
            line = layout->lineAt(layout->lineCount() - 1);
        }
        return QRectF(blockRect.x() + line.cursorToX(offset), blockRect.y() + line.y(), 1, line.height());
    }

    std::shared_ptr<COleObject> ObjectAt(long cp) const {
        if (cp < 0 || cp >= Length() || doc.characterAt(static_cast<int>(cp)) != QChar(kObjectChar)) {
            return nullptr;
        }
        QTextCursor at(const_cast<QTextDocument*>(&doc));
        at.setPosition(static_cast<int>(cp + 1));
        const QTextCharFormat format = at.charFormat();
        if (format.objectType() != kObjectType) {
            return nullptr;
        }
        auto it = objects.find(format.intProperty(kObjectKey));
        return it == objects.end() ? nullptr : it->second;
    }

    // The object drawn under a client point, and its position.
    std::shared_ptr<COleObject> ObjectAtPoint(POINT pt, long& cp) {
        const QPointF point = ToDoc(pt);
        const int hit = doc.documentLayout()->hitTest(point, Qt::FuzzyHit);
        for (int candidate : {hit - 1, hit}) {
            auto object = ObjectAt(candidate);
            if (!object) {
                continue;
            }
            const QRectF caret = CaretRect(candidate);
            const SIZE size = object->GetExtent();
            const QRectF bounds(caret.x(), caret.bottom() - size.cy, size.cx, size.cy);
            if (bounds.contains(point)) {
                cp = candidate;
                return object;
            }
        }
        return nullptr;
    }

    int HitPosition(POINT pt) {
        SyncFont();
        const int hit = doc.documentLayout()->hitTest(ToDoc(pt), Qt::FuzzyHit);
        return std::clamp(hit, 0, static_cast<int>(Length()));
    }

    void Changed() {
        owner.EnsureCaretVisible();
        owner.Invalidate();
        if (CPaintManagerUI* manager = owner.GetManager()) {
            manager->SendNotify(&owner, L"textchanged");
        }
    }

    void SelectionMoved() {
        owner.EnsureCaretVisible();
        owner.Invalidate();
    }

    void Insert(const QString& text) {
        cursor.insertText(text, text_format(cursor.charFormat()));
        Changed();
    }

    void TypeChar(wchar_t ch) {
        // Control characters come as key presses; only printable text goes in.
        const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
        if (readOnly || ch < 0x20 || ch == 0x7F || surrogate || static_cast<uint32_t>(ch) > 0x10FFFF) {
            return;
        }
        const char32_t code = static_cast<char32_t>(ch);
        Insert(QString::fromUcs4(&code, 1));
    }

    void Delete(QTextCursor::MoveOperation direction) {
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

    void Move(QTextCursor::MoveOperation operation, bool extend) {
        cursor.movePosition(operation, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        SelectionMoved();
    }

    void Return(bool ctrl) {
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

    void Key(wchar_t key, UINT state) {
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
                if (ctrl) {
                    Shortcut(key);
                }
                break;
        }
    }

    void Shortcut(wchar_t key) {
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

    // The selection to the clipboard: the callback's own writing, else its text without objects.
    // False when the clipboard could not be written.
    bool CopyOut(const CHARRANGE& sel, UINT operation) {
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

    // Pasted or dropped data: the callback first, then the control's own import (its text).
    void Import(const CDataObject& data, UINT operation) {
        if (readOnly || (oleCallback && !oleCallback->QueryAcceptData(&owner, data, operation, true))) {
            return;
        }
        if (auto text = data.GetText(); text && !text->empty()) {
            Insert(normalised(*text));
        }
    }

    void Drop(const QMimeData* mime, POINT pt) {
        const int pos = HitPosition(pt);
        cursor.setPosition(pos);
        CDataObject data;
        detail::take_snapshot(mime, data);
        Import(data, RECO_DROP);
        owner.Invalidate();
    }

    void InstallDropTarget() {
        CPaintManagerUI* manager = owner.GetManager();
        CWindowWnd* window = manager ? CWindowWnd::FromHandle(manager->GetPaintWindow()) : nullptr;
        QWidget* widget = window ? window->GetWidget() : nullptr;
        if (!widget || drop) {
            return;
        }
        drop = std::make_unique<DropFilter>(*this);
        widget->setAcceptDrops(true);
        widget->installEventFilter(drop.get());
    }

    bool TakesDrop(POINT pt) const {
        return owner.IsVisible() && owner.IsEnabled() && !readOnly && detail::contains(owner.GetPos(), pt);
    }

    CRichEditUI& owner;
    QTextDocument doc;
    QTextCursor cursor{&doc};
    std::map<int, std::shared_ptr<COleObject>> objects;
    ObjectHandler handler;
    int nextKey = 1;
    QString composition;
    int scrollY = 0;
    int font = -2;
    bool readOnly = false;
    bool password = false;
    bool wantReturn = true;
    bool wantCtrlReturn = true;
    std::wstring tip;
    DWORD tipColor = 0xFFA0A0A0;
    IRichEditOleCallback* oleCallback = nullptr;
    IRichEditCallback* richCallback = nullptr;
    std::unique_ptr<DropFilter> drop;
};

bool DropFilter::eventFilter(QObject* watched, QEvent* event) {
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

CRichEditUI::CRichEditUI() : m_impl(std::make_unique<Impl>(*this)) {
    m_dwBkColor = 0xFFFFFFFF;
}

CRichEditUI::~CRichEditUI() = default;

LPCTSTR CRichEditUI::GetClass() const {
    return L"RichEditUI";
}

CDuiString CRichEditUI::GetText() const {
    return CDuiString(m_impl->RawText().toStdWString());
}

void CRichEditUI::SetText(LPCTSTR text) {
    Impl& impl = *m_impl;
    const QString content = normalised(QString::fromStdWString(text ? text : L"").toStdU16String());
    impl.doc.setUndoRedoEnabled(false);
    impl.doc.clear();
    impl.RegisterHandler();
    impl.objects.clear();
    impl.cursor = QTextCursor(&impl.doc);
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

void CRichEditUI::SetSel(long start, long end) {
    const long length = GetTextLength();
    end = end < 0 ? length : std::min(end, length);
    start = std::clamp(start, 0L, length);
    m_impl->cursor.setPosition(static_cast<int>(start));
    m_impl->cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    m_impl->SelectionMoved();
}

void CRichEditUI::SetSelAll() {
    SetSel(0, -1);
}

void CRichEditUI::ReplaceSel(const std::u16string& text, bool canUndo) {
    Impl& impl = *m_impl;
    if (!canUndo) {
        // Not undoable: the history before it no longer matches the text either.
        impl.doc.setUndoRedoEnabled(false);
    }
    impl.Insert(normalised(text));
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
    CloseClipboard();
    m_impl->Import(data, RECO_PASTE);
}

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

bool CRichEditUI::InsertImage(const std::wstring& path, int id) {
    auto image = CImageOleObject::Load(path, id);
    return image && InsertObject(std::move(image));
}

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
    out.clsid = object->GetUserClassID();
    out.poleobj = std::move(object);
    return true;
}

bool CRichEditUI::InsertObject(std::shared_ptr<COleObject> object) {
    Impl& impl = *m_impl;
    if (!object) {
        return false;
    }
    const int key = impl.nextKey++;
    std::weak_ptr<void> life = GetLifeToken();
    object->SetRepaint([this, life] {
        if (!life.expired()) {
            Invalidate();
        }
    });
    impl.objects.emplace(key, std::move(object));
    QTextCharFormat format = text_format(impl.cursor.charFormat());
    format.setObjectType(kObjectType);
    format.setProperty(kObjectKey, key);
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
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

bool CRichEditUI::GetCaretRect(RECT& rc) {
    if (!m_pManager) {
        return false;
    }
    const RECT inner = m_impl->Inner();
    if (m_impl->password) {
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
    if (!window || !window->GetWidget() || !const_cast<CRichEditUI*>(this)->GetCaretRect(client)) {
        return false;
    }
    const QPoint origin = window->GetWidget()->mapToGlobal(QPoint(0, 0));
    rc = RECT{client.left + origin.x(), client.top + origin.y(), client.right + origin.x(),
              client.bottom + origin.y()};
    return true;
}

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

void CRichEditUI::SetCompositionText(LPCTSTR text) {
    Impl& impl = *m_impl;
    impl.composition = IsInputMethodEnabled() && text ? QString::fromStdWString(text) : QString();
    for (QTextBlock block = impl.doc.begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->preeditAreaText().isEmpty()) {
            block.layout()->setPreeditArea(-1, QString());
            impl.doc.markContentsDirty(block.position(), block.length());
        }
    }
    if (!impl.composition.isEmpty()) {
        QTextBlock block = impl.cursor.block();
        block.layout()->setPreeditArea(impl.cursor.position() - block.position(), impl.composition);
        impl.doc.markContentsDirty(block.position(), block.length());
    }
    Invalidate();
}

void CRichEditUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    const RECT inner = m_impl->Inner();
    m_impl->SyncFont();
    m_impl->doc.setTextWidth(inner.right - inner.left);
    EnsureCaretVisible();
}

void CRichEditUI::DoInit() {
    m_impl->SyncFont();
    m_impl->InstallDropTarget();
}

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
                impl.cursor.setPosition(impl.HitPosition(event.ptMouse), QTextCursor::KeepAnchor);
                impl.SelectionMoved();
            }
            return;
        case UIEVENT_DBLCLICK: {
            long cp = 0;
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
            impl.scrollY =
                std::clamp(impl.scrollY - GET_WHEEL_DELTA_WPARAM(event.wParam) / 120 * kWheelStep, 0, range);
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

void CRichEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"readonly")) {
        SetReadOnly(detail::parse_bool(value));
    } else if (detail::same(name, L"password")) {
        SetPasswordMode(detail::parse_bool(value));
    } else if (detail::same(name, L"wantreturn")) {
        SetWantReturn(detail::parse_bool(value));
    } else if (detail::same(name, L"wantctrlreturn")) {
        SetWantCtrlReturn(detail::parse_bool(value));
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
    impl.SyncFont();
    const RECT inner = impl.Inner();
    const QRect clip = detail::to_qrect(inner);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    const bool focused = IsFocused();
    const QFont font = impl.doc.defaultFont();
    if (impl.password || (GetTextLength() == 0 && !impl.tip.empty() && impl.composition.isEmpty())) {
        // No glyph of a password is ever drawn; an empty edit shows its tip.
        const bool tip = !impl.password;
        painter.setFont(font);
        painter.setPen(detail::to_qcolor(tip ? impl.tipColor : m_dwTextColor));
        const QString shown = tip ? QString::fromStdWString(impl.tip)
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
