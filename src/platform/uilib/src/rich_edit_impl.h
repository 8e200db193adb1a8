#pragma once

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "line_ends.h"
#include "render.h"
#include "uilib/rich_edit.h"

// The rich edit's state: a text document whose objects are U+FFFC characters with a format
// naming an entry of the object table.
namespace UiLib {

namespace detail {

inline constexpr int kObjectType = QTextFormat::UserObject + 1;
inline constexpr int kObjectKey = QTextFormat::UserProperty + 1;
inline constexpr char16_t kObjectChar = 0xFFFC;
// The text's distance from the control's edges.
inline constexpr int kRichEditPaddingX = 4;
inline constexpr int kRichEditPaddingY = 2;

// A format for typed text: what surrounds the caret, never an object's.
QTextCharFormat text_format(QTextCharFormat format);

}  // namespace detail

// Lays out and draws the embedded objects for the document. qobject_cast finds the interface
// through qt_metacast; it is answered here directly, so the class needs no meta-object compiler.
class RichEditObjectHandler : public QObject, public QTextObjectInterface {
public:
    explicit RichEditObjectHandler(std::map<int, std::shared_ptr<COleObject>>& objects) : objects_(objects) {}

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
        auto it = objects_.find(format.intProperty(detail::kObjectKey));
        return it == objects_.end() ? nullptr : it->second.get();
    }

    std::map<int, std::shared_ptr<COleObject>>& objects_;
};

// Takes drags and drops over the control from the window's widget.
class RichEditDropFilter : public QObject {
public:
    explicit RichEditDropFilter(CRichEditUI::Impl& impl) : impl_(impl) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CRichEditUI::Impl& impl_;
};
struct CRichEditUI::Impl {
    // The control's own padding is the only margin, so that document and client pixels differ
    // by the inner rectangle's corner alone. The document makes its layout at its first use (the
    // first placing of the control), not here: an edit is laid out once, at its width.
    explicit Impl(CRichEditUI& owner) : owner(owner), handler(objects) { doc.setDocumentMargin(0); }
    // Before the first object goes in: the layout asks the handler for objects' sizes and pixels.
    void HandleObjects();
    long Length() const { return doc.characterCount() - 1; }
    QString RawText() const;
    // The text area: the control less its padding; with vcenter, only as high as the text and
    // centred in that room when the text is lower.
    RECT Inner() const;
    QPointF ToDoc(POINT pt) const;
    void SyncFont();
    // The caret at `pos` in document coordinates.
    QRectF CaretRect(int pos);
    std::shared_ptr<COleObject> ObjectAt(long cp) const;
    // The object drawn under a client point, and its position.
    std::shared_ptr<COleObject> ObjectAtPoint(POINT pt, long& cp);
    int HitPosition(POINT pt);
    // Sends "textchanged" and scrolls to the caret; inside an edit, once when it ends.
    void Changed();
    void SelectionMoved();
    // What the paste callback inserts becomes one edit: one undo step, one layout, one change.
    void BeginEdit();
    void EndEdit();
    // Positions left for replacing the selection within the length limit.
    long Room() const;
    // Puts the text in place of the selection, cut to the room left (never inside a pair).
    void Insert(const QString& text);
    // A text cut or an object refused at the limit.
    void NotifyFull();
    void TypeChar(wchar_t ch);
    void Delete(QTextCursor::MoveOperation direction);
    void Move(QTextCursor::MoveOperation operation, bool extend);
    void Return(bool ctrl);
    void Key(wchar_t key, UINT state);
    void Shortcut(wchar_t key);
    // The selection to the clipboard: the callback's own writing, else its text without objects.
    // False when the clipboard could not be written.
    bool CopyOut(const CHARRANGE& sel, UINT operation);
    // Pasted or dropped data: the callback first, then the control's own import (its text).
    void Import(const CDataObject& data, UINT operation);
    void Drop(const QMimeData* mime, POINT pt);
    void InstallDropTarget();
    bool TakesDrop(POINT pt) const;

    CRichEditUI& owner;
    QTextDocument doc;
    QTextCursor cursor{&doc};
    std::map<int, std::shared_ptr<COleObject>> objects;
    RichEditObjectHandler handler;
    int nextKey = 1;
    long limit = 32767;
    int editDepth = 0;
    bool changedInEdit = false;
    QString composition;
    int scrollY = 0;
    int font = -2;
    bool readOnly = false;
    bool password = false;
    bool wantReturn = true;
    bool wantCtrlReturn = true;
    // The text block sits in the middle of a taller control instead of at its top.
    bool vcenter = false;
    std::wstring tip;
    DWORD tipColor = 0xFFA0A0A0;
    IRichEditOleCallback* oleCallback = nullptr;
    IRichEditCallback* richCallback = nullptr;
    std::unique_ptr<RichEditDropFilter> drop;
};

}  // namespace UiLib
