#pragma once

#include <memory>
#include <string>

#include "uilib/clipboard.h"
#include "uilib/control.h"
#include "uilib/ole_object.h"

namespace UiLib {

class CRichEditUI;

// A range of positions [cpMin, cpMax).
struct CHARRANGE {
    long cpMin = 0;
    long cpMax = 0;
    bool operator==(const CHARRANGE&) const = default;
};

// Operations asked of the OLE callback.
inline constexpr UINT RECO_PASTE = 0;
inline constexpr UINT RECO_DROP = 1;
inline constexpr UINT RECO_COPY = 2;
inline constexpr UINT RECO_CUT = 3;
// Selection kinds handed to GetContextMenu (bits).
inline constexpr UINT SEL_EMPTY = 0x0;
inline constexpr UINT SEL_TEXT = 0x1;
inline constexpr UINT SEL_OBJECT = 0x2;
inline constexpr UINT SEL_MULTICHAR = 0x4;
inline constexpr UINT SEL_MULTIOBJECT = 0x8;

// An embedded object and where it is.
struct REOBJECT {
    long cp = 0;
    GUID clsid;
    std::shared_ptr<COleObject> poleobj;
};

// The objects of a rich edit.
class UILIB_API IRichEditOle {
public:
    virtual ~IRichEditOle() = default;
    virtual long GetObjectCount() const = 0;
    // The object at position `cp`; false when there is none.
    virtual bool GetObject(long cp, REOBJECT& out) const = 0;
    // Puts the object in place of the selection (undoable); the caret goes behind it. False
    // (nothing inserted) when the edit is full.
    virtual bool InsertObject(std::shared_ptr<COleObject> object) = 0;
};

// What a window decides about the clipboard, drops and the context menu of its rich edit.
class UILIB_API IRichEditOleCallback {
public:
    virtual ~IRichEditOleCallback() = default;
    // Data about to be pasted (RECO_PASTE) or dropped (RECO_DROP); `really` false when the
    // control only asks. True lets the control insert it itself; false: the callback took it.
    virtual bool QueryAcceptData(CRichEditUI* edit, const CDataObject& data, UINT operation, bool really) = 0;
    // Copy or cut of `range`: true when the callback wrote the clipboard itself.
    virtual bool GetClipboardData(CRichEditUI* edit, const CHARRANGE& range, UINT operation) = 0;
    // Right click: the selection kind (SEL_), the object under the selection (or null) and the
    // selection. The callback shows its own menu.
    virtual void GetContextMenu(CRichEditUI* edit, UINT selType, COleObject* object,
                                const CHARRANGE& range) = 0;
};

// Activation of an embedded object: a double click on it, or Enter while it alone is selected.
class UILIB_API IRichEditCallback {
public:
    virtual ~IRichEditCallback() = default;
    virtual void OnActivateObject(CRichEditUI* edit, COleObject* object) = 0;
};

// Rich text in a windowless control: text in the control's font and colour, bold ranges, and
// embedded objects. Positions count UTF-16 units; an object is one unit (U+FFFC) and a line
// break one "\r". Sends "textchanged" on each change of the text, and "return" for an Enter
// that inserts nothing.
class UILIB_API CRichEditUI : public CControlUI, public IRichEditOle {
public:
    CRichEditUI();
    ~CRichEditUI() override;
    LPCTSTR GetClass() const override;

    // The whole text (line breaks as "\r", objects as U+FFFC); SetText empties the undo history.
    CDuiString GetText() const override;
    void SetText(LPCTSTR text) override;
    long GetTextLength() const;
    std::u16string GetTextRange(long start, long end) const;

    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);
    // A password edit paints one '*' per position, copies and cuts nothing and has the input
    // method off.
    bool IsPasswordMode() const;
    void SetPasswordMode(bool password);
    bool IsWantReturn() const;
    void SetWantReturn(bool want);
    bool IsWantCtrlReturn() const;
    void SetWantCtrlReturn(bool want);
    // Shown in `color` while the text is empty.
    void SetTipValue(LPCTSTR text);
    CDuiString GetTipValue() const;
    void SetTipValueColor(DWORD color);
    // Bold on or off for [start, end).
    void SetBold(long start, long end, bool bold);
    bool IsBold(long position) const;

    // Selection; a negative end means the end of the text. The caret is at cpMax.
    void GetSel(long& start, long& end) const;
    CHARRANGE GetSel() const;
    void SetSel(long start, long end);
    void SetSelAll();
    // The most positions typing, ReplaceSel, pasting and inserting objects fill (SetText is not
    // bounded): text beyond it is cut off, an object refused. 32767 unless set.
    void SetLimitText(long limit);
    long GetLimitText() const;
    // Replaces the selection with `text` ("\r", "\n" or "\r\n" make a line break), cut to the
    // length limit.
    void ReplaceSel(const std::u16string& text, bool canUndo = true);
    void ReplaceSel(LPCTSTR text, bool canUndo = true);
    bool Undo();
    bool CanUndo() const;
    void Cut();
    void Copy();
    void Paste();
    // Whether Paste would insert anything.
    bool IsPaste() const;

    // A picture from a file with an id, shown no larger than `largest` when given (see
    // CImageOleObject::FitWithin); false (nothing inserted) when the file does not decode as a
    // picture.
    bool InsertImage(const std::wstring& path, int id, SIZE largest = {});

    IRichEditOle* GetIRichEditOle() { return this; }
    long GetObjectCount() const override;
    bool GetObject(long cp, REOBJECT& out) const override;
    bool InsertObject(std::shared_ptr<COleObject> object) override;
    void SetOleCallback(IRichEditOleCallback* callback);
    IRichEditOleCallback* GetOleCallback() const;
    void SetRichEditCallback(IRichEditCallback* callback);

    // The caret in screen pixels (a popup opens there); false while the control is in no window.
    bool GetCaretScreenRect(RECT& rc) const;
    // Scrolls so that the caret is seen.
    void EnsureCaretVisible();
    int GetScrollPos() const;

    bool CanFocus() const override { return IsEnabled(); }
    bool IsInputMethodEnabled() const override;
    bool IsSensitiveInput() const override;
    bool GetCaretRect(RECT& rc) override;
    void SetCompositionText(LPCTSTR text) override;

    void SetPos(RECT rc) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    struct Impl;

protected:
    void PaintText(QPainter& painter) override;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace UiLib
