/*
 * Keeps, edits and paints a single line of text, with a caret and an anchor, both indices into
 * m_sText, marking the selection. DoEvent sends typed characters to Insert and key presses to
 * OnKey, and turns mouse presses and drags into caret moves through CaretIndexAt. Edits work on a
 * copy of the text, take the selection out of it with RemoveSelection, and end in ChangeText,
 * which stores the copy and sends "textchanged". An input method's composition stays apart in
 * m_sComposition and joins the text only in ShownText, for measuring and painting.
 */
#include "uilib/edit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <optional>
#include <string_view>

#include "attributes.h"
#include "language_text.h"
#include "render.h"
#include "uilib/clipboard.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

// Behind the selected text: a light blue the black text stays readable on.
constexpr DWORD kSelectionColor = 0xFFB3D7FF;

// The most of a clipboard's line a paste takes, in UTF-16 units (as a rich edit's default limit).
constexpr size_t kMaxPastedUnits = 32767;

}  // namespace

CEditUI::CEditUI() {
    m_dwBkColor = 0xFFFFFFFF;
    m_rcTextPadding = RECT{4, 0, 4, 0};
}

LPCTSTR CEditUI::GetClass() const {
    return L"EditUI";
}

// The caret goes to the end and takes the anchor with it, because indices from the previous text
// could lie beyond the new one.
void CEditUI::SetText(LPCTSTR text) {
    CLabelUI::SetText(text);
    m_iCaret = m_sText.GetLength();
    m_iAnchor = m_iCaret;
}

void CEditUI::Clear() {
    // An edit that is already empty sends no "textchanged".
    if (!m_sText.IsEmpty()) ChangeText(std::wstring(), 0);
}

void CEditUI::SetPasswordMode(bool password) {
    m_bPasswordMode = password;
    // A composition begun in the other mode is dropped, and the manager hears of the change only
    // while this edit has the focus.
    m_sComposition.Empty();
    Invalidate();
    if (m_pManager && IsFocused()) {
        m_pManager->InputMethodChanged();
    }
}

void CEditUI::SetSelAll() {
    m_iAnchor = 0;
    m_iCaret = m_sText.GetLength();
    Invalidate();
}

// Zero, which negative values become, means no limit. Text already longer than the limit is not
// shortened; Insert just finds no room.
void CEditUI::SetMaxChar(int maxChar) {
    m_iMaxChar = std::max(0, maxChar);
}

void CEditUI::SetCompositionText(LPCTSTR text) {
    m_sComposition = IsInputMethodEnabled() ? CDuiString(text) : CDuiString();
    Invalidate();
}

// The composition goes in at the caret and is never masked. With "abcd", the caret at 2 and
// composition "xy" this gives "abxycd", or "**xy**" in password mode, and ShownCaret gives 4.
CDuiString CEditUI::ShownText() const {
    std::wstring shown =
        m_bPasswordMode ? std::wstring(static_cast<size_t>(m_sText.GetLength()), L'*') : m_sText.str();
    shown.insert(static_cast<size_t>(m_iCaret), m_sComposition.str());
    return CDuiString(std::move(shown));
}

int CEditUI::ShownCaret() const {
    return m_iCaret + m_sComposition.GetLength();
}

// Takes an index into ShownText, not m_sText; the two agree only while there is no composition.
// m_pManager must be set, which the callers check first.
int CEditUI::CaretX(int shownIndex) const {
    QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    return m_rcItem.left + m_rcTextPadding.left +
           metrics.horizontalAdvance(detail::to_qstring(ShownText().Left(shownIndex).str()));
}

// The character boundary nearest to client x. Advances grow with the index, so the boundary is
// found by halves: a field may hold a long paste.
int CEditUI::CaretIndexAt(int x) const {
    if (!m_pManager) {
        return m_iCaret;
    }
    // Example with boundaries at 0, 10, 20 and 30 and x = 14: the search ends at index 2 (20), but
    // 10 is 4 away and 20 is 6 away, so 1 is returned. A tie goes to the right boundary, and an x
    // past the end gives the text's length.
    int low = 0;
    int high = m_sText.GetLength();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CaretX(middle) < x) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // `low` is the first boundary at or right of x; the one before may be nearer.
    if (low > 0 && x - CaretX(low - 1) < CaretX(low) - x) {
        return low - 1;
    }
    return low;
}

// The bar is one pixel wide and as tall as the font, centred in the item: top 0, bottom 30 and
// height 16 give 7 to 23. Without a manager there is no font to measure, and rc is left untouched.
bool CEditUI::GetCaretRect(RECT& rc) {
    if (!m_pManager) {
        return false;
    }
    QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
    const int x = CaretX(ShownCaret());
    int height = metrics.height();
    int top = (m_rcItem.top + m_rcItem.bottom - height) / 2;
    rc = RECT{x, top, x + 1, top + height};
    return true;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (IsEnabled() && event.Type == UIEVENT_CHAR) {
        // Control characters come as key presses; only printable text goes in.
        if (event.chKey >= 0x20 && event.chKey != 0x7F) {
            Insert(std::wstring(1, event.chKey));
        }
    } else if (IsEnabled() && event.Type == UIEVENT_KEYDOWN) {
        OnKey(event.chKey, event.wKeyState);
    } else if (IsEnabled() && event.Type == UIEVENT_BUTTONDOWN && m_sComposition.IsEmpty()) {
        // Shift extends from where the caret was, as in every desktop field.
        MoveCaret(CaretIndexAt(event.ptMouse.x), (event.wKeyState & MK_SHIFT) != 0);
    } else if (IsEnabled() && event.Type == UIEVENT_MOUSEMOVE && (event.wKeyState & MK_LBUTTON) &&
               m_sComposition.IsEmpty()) {
        // A drag leaves the anchor where the button went down, so the selection follows the mouse.
        MoveCaret(CaretIndexAt(event.ptMouse.x), true);
    } else {
        // Losing the focus drops the unfinished composition before the label handles the event.
        if (event.Type == UIEVENT_KILLFOCUS) {
            m_sComposition.Empty();
        }
        CLabelUI::DoEvent(event);
    }
}

// Replaces the selection with as much of `piece` as fits and returns whether some was cut off.
// With a limit of 5, "abcd" with "bc" selected and the piece "wxyz", the text is first "ad", the
// room 3, the result "awxyd" with the caret at 4, and true is returned.
bool CEditUI::Insert(std::wstring piece) {
    std::wstring text = m_sText.str();
    const bool removed = RemoveSelection(text);
    bool cut = false;
    if (m_iMaxChar > 0) {
        const size_t room = static_cast<size_t>(std::max(0, m_iMaxChar - static_cast<int>(text.size())));
        cut = piece.size() > room;
        piece.resize(std::min(piece.size(), room));
    }
    // A full field can leave nothing to insert, yet a removed selection must still be stored, as
    // RemoveSelection has already moved the caret.
    if (!piece.empty() || removed) {
        text.insert(static_cast<size_t>(m_iCaret), piece);
        ChangeText(std::move(text), m_iCaret + static_cast<int>(piece.size()));
    }
    if (cut) {
        NotifyCut();
    }
    return cut;
}

// The owner tells the user that the field is full (as an edit's maximum-text notice).
void CEditUI::NotifyCut() {
    if (m_pManager) {
        m_pManager->SendNotify(this, L"maxtext");
    }
}

// Takes the selected range out of `text` and puts the caret where it began.
bool CEditUI::RemoveSelection(std::wstring& text) {
    // Both ends are read before the caret and anchor move, since they define the selection.
    // m_sText itself is not changed here, so after a true result the caller must pass `text` to
    // ChangeText, or the caret would no longer match the stored text.
    const int start = GetSelStart();
    const int end = GetSelEnd();
    m_iCaret = start;
    m_iAnchor = start;
    if (start == end) {
        return false;
    }
    text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    return true;
}

// `text` is a copy, and only the branches that hand it to ChangeText alter the edit. Backspace and
// Delete take out the selection if there is one, otherwise one character beside the caret.
void CEditUI::OnKey(wchar_t key, UINT state) {
    const bool shift = (state & MK_SHIFT) != 0;
    const bool ctrl = (state & MK_CONTROL) != 0;
    std::wstring text = m_sText.str();
    const int length = static_cast<int>(text.size());
    switch (key) {
        case VK_RETURN:
            if (m_pManager) {
                m_pManager->SendNotify(this, L"return");
            }
            break;
        case VK_BACK:
            if (RemoveSelection(text)) {
                ChangeText(std::move(text), m_iCaret);
            } else if (m_iCaret > 0) {
                text.erase(static_cast<size_t>(m_iCaret - 1), 1);
                ChangeText(std::move(text), m_iCaret - 1);
            }
            break;
        case VK_DELETE:
            if (shift) {
                Cut();
            } else if (RemoveSelection(text)) {
                ChangeText(std::move(text), m_iCaret);
            } else if (m_iCaret < length) {
                text.erase(static_cast<size_t>(m_iCaret), 1);
                ChangeText(std::move(text), m_iCaret);
            }
            break;
        case VK_INSERT:
            if (shift) {
                Paste();
            } else if (ctrl) {
                Copy();
            }
            break;
        case VK_LEFT:
            // Without Shift a selection collapses to its start, as in every desktop field.
            MoveCaret(shift || GetSelStart() == GetSelEnd() ? m_iCaret - 1 : GetSelStart(), shift);
            break;
        // Without Shift a selection collapses to its end. Steps beyond the text need no check
        // here, as MoveCaret clamps them.
        case VK_RIGHT:
            MoveCaret(shift || GetSelStart() == GetSelEnd() ? m_iCaret + 1 : GetSelEnd(), shift);
            break;
        case VK_HOME:
            MoveCaret(0, shift);
            break;
        case VK_END:
            MoveCaret(length, shift);
            break;
        default:
            // Ctrl together with Shift does nothing for these keys.
            if (ctrl && !shift) {
                OnShortcut(key);
            }
            break;
    }
}

void CEditUI::OnShortcut(wchar_t key) {
    switch (key) {
        case L'A':
            SetSelAll();
            break;
        case L'C':
            Copy();
            break;
        case L'X':
            Cut();
            break;
        case L'V':
            Paste();
            break;
        default:
            break;
    }
}

// With `extend` the anchor stays, so the selection grows or shrinks; otherwise it follows the
// caret and the selection is gone.
void CEditUI::MoveCaret(int caret, bool extend) {
    m_iCaret = std::clamp(caret, 0, m_sText.GetLength());
    if (!extend) {
        m_iAnchor = m_iCaret;
    }
    Invalidate();
}

void CEditUI::CopySelection() {
    const int start = GetSelStart();
    const int end = GetSelEnd();
    // With nothing selected the clipboard is not even opened, so its contents survive.
    if (start == end || !OpenClipboard()) {
        return;
    }
    const std::wstring selected =
        m_sText.str().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    EmptyClipboard();
    SetClipboardText(detail::to_qstring(selected).toStdU16String());
    CloseClipboard();
}

void CEditUI::Copy() {
    // What a password edit holds never leaves it.
    if (!m_bPasswordMode) {
        CopySelection();
    }
}

// In password mode nothing is removed either, so the user does not lose text that was never
// copied.
void CEditUI::Cut() {
    if (m_bPasswordMode || GetSelStart() == GetSelEnd()) {
        return;
    }
    // Copying comes first because it reads the selection that RemoveSelection collapses.
    CopySelection();
    std::wstring text = m_sText.str();
    RemoveSelection(text);
    ChangeText(std::move(text), m_iCaret);
}

void CEditUI::Paste() {
    if (!OpenClipboard()) {
        return;
    }
    CDataObject data;
    GetClipboardDataObject(data);
    // The clipboard is closed before the text is filtered and inserted, so handlers of the
    // notifications do not run while it is held open.
    CloseClipboard();
    const std::optional<std::u16string> offered = data.GetText();
    if (!offered) {
        return;
    }
    // One line: the text up to the first line break, at most kMaxPastedUnits of it (however much
    // the clipboard holds), without the control characters typing would not put in either.
    std::u16string_view offeredLine(*offered);
    offeredLine = offeredLine.substr(0, offeredLine.find_first_of(u"\r\n"));
    // Noted before the line is shortened, since afterwards the loss could not be seen.
    const bool cut = offeredLine.size() > kMaxPastedUnits;
    offeredLine = offeredLine.substr(0, kMaxPastedUnits);
    const QString taken = QString::fromUtf16(offeredLine.data(), static_cast<qsizetype>(offeredLine.size()));
    std::wstring line;
    for (wchar_t ch : taken.toStdWString()) {
        if (ch >= 0x20 && ch != 0x7F) {
            line.push_back(ch);
        }
    }
    if (!line.empty() && AcceptsPaste(line)) {
        // Insert sends "maxtext" itself when it cuts, so the notice for the paste limit is sent
        // only if Insert did not, and one paste gives at most one.
        if (!Insert(std::move(line)) && cut) {
            NotifyCut();
        }
    }
}

// Asked with the filtered line before Insert runs; a refusal leaves both text and selection as
// they were.
bool CEditUI::AcceptsPaste(const std::wstring&) const {
    return true;
}

// `caret` must lie within the new `text`, as it is not clamped. The notification goes last, so a
// handler reading the edit finds the new text and caret.
void CEditUI::ChangeText(std::wstring text, int caret) {
    m_sText = CDuiString(std::move(text));
    m_iCaret = caret;
    m_iAnchor = caret;
    Invalidate();
    if (m_pManager) {
        m_pManager->SendNotify(this, L"textchanged");
    }
}

void CEditUI::SetTipValue(LPCTSTR text) {
    m_sTipValue = text ? text : L"";
    Invalidate();
}

void CEditUI::SetTipValueColor(DWORD color) {
    m_dwTipValueColor = color;
    Invalidate();
}

void CEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"password")) {
        SetPasswordMode(detail::parse_bool(value));
    } else if (detail::same(name, L"tipvalue")) {
        SetTipValue(value);
    } else if (detail::same(name, L"tipvaluecolor")) {
        SetTipValueColor(detail::parse_color(value));
    } else if (detail::same(name, L"maxchar")) {
        SetMaxChar(detail::parse_int(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CEditUI::PaintText(QPainter& painter) {
    CDuiString shown = ShownText();
    // The highlight is painted before the text so that it lies behind it. It is left out during a
    // composition, whose characters shift the positions CaretX measures away from the selection's
    // indices.
    if (m_pManager && GetSelStart() != GetSelEnd() && m_sComposition.IsEmpty()) {
        QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
        const int top = (m_rcItem.top + m_rcItem.bottom - metrics.height()) / 2;
        const int left = CaretX(GetSelStart());
        painter.fillRect(QRect(left, top, CaretX(GetSelEnd()) - left, metrics.height()),
                         detail::to_qcolor(kSelectionColor));
    }
    // The tip shows only when both text and composition are empty, so it vanishes as soon as
    // composing starts.
    if (shown.IsEmpty() && !m_sTipValue.IsEmpty()) {
        DrawLabelText(painter, detail::resolve_language(m_sTipValue, GetLanguageGroup()), m_dwTipValueColor);
    } else {
        DrawLabelText(painter, shown, m_dwTextColor);
    }
    RECT caret;
    if (!IsFocused() || !GetCaretRect(caret)) {
        return;
    }
    // Underlines the composition, which ends at the caret: a width of 24 with the caret at 50
    // gives a line from 26 to 50. GetCaretRect succeeded, so m_pManager is set.
    if (!m_sComposition.IsEmpty()) {
        QFontMetrics metrics(detail::to_qfont(m_pManager->GetFontInfo(m_iFont)));
        int width = metrics.horizontalAdvance(detail::to_qstring(m_sComposition.str()));
        painter.fillRect(QRect(caret.left - width, caret.bottom - 1, width, 1),
                         detail::to_qcolor(m_dwTextColor));
    }
    painter.fillRect(detail::to_qrect(caret), detail::to_qcolor(m_dwTextColor));
}

}  // namespace UiLib
