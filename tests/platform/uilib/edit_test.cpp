/*
 * Checks the edit field's keyboard editing, pasting, password rule and change notices against an
 * open window. A SkinWindow is built from one XML layout with a plain, a password, a
 * length-limited and a number field. A test focuses a field by a click, sends key events to the
 * window's widget, then reads back the field's text, the clipboard or the number of notices the
 * window has counted. Clipboard and counts carry over from step to step within a test, so a test
 * that judges them seeds or reads them first.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <uilib/clipboard.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "edit_selection_check.h"
#include "skin_window.h"

using namespace UiLib;

namespace {

// The tests look the fields up by these names. With maxchar 6 there is room for four characters
// after "ab", and the range of the number field lets 742 through; the expected texts below depend
// on both.
const wchar_t* kFields =
    L"<Window size=\"300,120\"><VerticalLayout>"
    L"<Edit name=\"plain\" height=\"30\"/>"
    L"<Edit name=\"secret\" height=\"30\" password=\"true\"/>"
    L"<Edit name=\"short\" height=\"30\" maxchar=\"6\"/>"
    L"<Spin name=\"number\" height=\"30\" min=\"0\" max=\"1000\"/>"
    L"</VerticalLayout></Window>";

// One key as the X server gives it: with Ctrl held a letter carries its control character as
// text, which an edit must not take as typed.
struct key_step {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const key_step kLeft{Qt::Key_Left};
const key_step kShiftLeft{Qt::Key_Left, Qt::ShiftModifier};
const key_step kShiftHome{Qt::Key_Home, Qt::ShiftModifier};
const key_step kSelectAll{Qt::Key_A, Qt::ControlModifier};
const key_step kCopy{Qt::Key_C, Qt::ControlModifier};
const key_step kCut{Qt::Key_X, Qt::ControlModifier};
const key_step kPaste{Qt::Key_V, Qt::ControlModifier};
const key_step kCtrlInsert{Qt::Key_Insert, Qt::ControlModifier};
const key_step kShiftInsert{Qt::Key_Insert, Qt::ShiftModifier};
const key_step kShiftDelete{Qt::Key_Delete, Qt::ShiftModifier};
const key_step kBackspace{Qt::Key_Backspace};
const key_step kDelete{Qt::Key_Delete};

void press(CWindowWnd& window, const key_step& step) {
    QString text;
    // A letter's control character is its place in the alphabet: Ctrl+A carries U+0001 and Ctrl+V,
    // the 22nd letter, U+0016. Insert, Delete and the arrows lie outside the range and keep an
    // empty text even with Ctrl held.
    if ((step.modifiers & Qt::ControlModifier) && step.key >= Qt::Key_A && step.key <= Qt::Key_Z) {
        text = QChar(static_cast<char16_t>(step.key - Qt::Key_A + 1));
    }
    QKeyEvent down(QEvent::KeyPress, step.key, step.modifiers, text);
    // The event goes to the window's widget, not to a field, so the field under test must already
    // have the focus. sendEvent returns after the event was handled, so results can be checked at
    // once.
    QCoreApplication::sendEvent(window.GetWidget(), &down);
    QKeyEvent up(QEvent::KeyRelease, step.key, step.modifiers, text);
    QCoreApplication::sendEvent(window.GetWidget(), &up);
}

void put_text_on_clipboard(const std::u16string& text) {
    // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the clipboard as
    // it was.
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
}

std::u16string clipboard_text() {
    CDataObject data;
    // ASSERT_TRUE needs a function returning void, hence EXPECT_TRUE here. A clipboard without
    // text reads as an empty string.
    EXPECT_TRUE(OpenClipboard());
    GetClipboardDataObject(data);
    CloseClipboard();
    return data.GetText().value_or(u"");
}

class EditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window.open();
        window.ShowWindow();
    }

    // Focuses the field by a click and types `text` into it.
    CEditUI* field(const wchar_t* name, const std::wstring& text) {
        // Text already in the field stays, so a caller that reuses a field empties it first. After
        // typing, the caret stands behind the text with nothing selected, which is where the key
        // sequences start.
        EXPECT_TRUE(uitest::click(window, window.GetPaintManager(), name));
        auto* edit = window.find<CEditUI>(name);
        EXPECT_TRUE(edit->IsFocused());
        uitest::type_text(window, text);
        return edit;
    }

    SkinWindow window{kFields};
};

}  // namespace

// Each row: what is typed, the keys pressed, and what the field and the clipboard hold after.
TEST_F(EditTest, ShortcutsSelectCopyCutAndPasteAsInEveryDesktopField) {
    struct shortcut_case {
        const char* what;
        std::vector<key_step> keys;
        std::wstring typedAfter;
        std::wstring text;
        std::u16string clipboard;
    };
    // "board" as the expected clipboard means that the keys left the seeded text alone. Caret
    // positions count from the end of "abc def", which is 7: Left then Shift+Home selects 0 to 6,
    // "abc de"; three Lefts put the caret at 4, so the paste lands between "abc " and "def". Left
    // after Ctrl+A goes to the start of the selection, hence "_abc def".
    const std::vector<shortcut_case> cases = {
        {"Ctrl+A then typing replaces everything", {kSelectAll}, L"x", L"x", u"board"},
        {"Ctrl+A then Backspace empties", {kSelectAll, kBackspace}, L"", L"", u"board"},
        {"Ctrl+A then Delete empties", {kSelectAll, kDelete}, L"", L"", u"board"},
        {"Ctrl+A, Ctrl+C copies and keeps", {kSelectAll, kCopy}, L"", L"abc def", u"abc def"},
        {"Ctrl+A, Ctrl+X cuts", {kSelectAll, kCut}, L"", L"", u"abc def"},
        {"Ctrl+Insert copies", {kShiftLeft, kShiftLeft, kCtrlInsert}, L"", L"abc def", u"ef"},
        {"Shift+Delete cuts", {kShiftLeft, kShiftLeft, kShiftDelete}, L"", L"abc d", u"ef"},
        {"Shift+Left selects what typing replaces", {kShiftLeft, kShiftLeft, kShiftLeft}, L"!", L"abc !",
         u"board"},
        {"Shift+Home selects back to the start", {kLeft, kShiftHome, kCopy}, L"", L"abc def", u"abc de"},
        {"Left drops the selection", {kSelectAll, kLeft}, L"_", L"_abc def", u"board"},
        {"Ctrl+V pastes at the caret", {kLeft, kLeft, kLeft, kPaste}, L"", L"abc boarddef", u"board"},
        {"Shift+Insert pastes", {kShiftInsert}, L"", L"abc defboard", u"board"},
        {"a paste replaces the selection", {kSelectAll, kPaste}, L"", L"board", u"board"},
        {"nothing selected copies nothing", {kCopy, kCut}, L"", L"abc def", u"board"},
    };
    auto* plain = window.find<CEditUI>(L"plain");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one field and one clipboard, so both are reset before each row; a copy or
        // cut in an earlier row has replaced "board".
        plain->SetText(L"");
        put_text_on_clipboard(u"board");
        field(L"plain", L"abc def");
        for (const key_step& step : c.keys) {
            press(window, step);
        }
        uitest::type_text(window, c.typedAfter);
        EXPECT_EQ(plain->GetText().str(), c.text);
        EXPECT_EQ(clipboard_text(), c.clipboard);
    }
}

TEST_F(EditTest, APasteTakesOneLineWithinTheLengthLimit) {
    struct paste_case {
        const char* what;
        const wchar_t* field;
        const wchar_t* before;
        std::u16string clipboard;
        std::wstring after;
        bool told = false;  // the paste was cut: the owner hears "maxtext" once
        int value = -1;     // the number field's value after, when it is the field
    };
    // A line is taken up to its first break, stripped of controls, then cut to the room left: "ab"
    // in the six-character field leaves four, so "123456789" gives "ab1234". The "!" after \x01
    // ends the hex escape, which would otherwise swallow the "c". A number field refuses "4a"
    // whole and doesn't keep the 4.
    const std::vector<paste_case> cases = {
        {"up to the first line break", L"plain", L"ab", u"first\r\nsecond", L"abfirst"},
        {"a bare line feed ends it too", L"plain", L"ab", u"one\ntwo", L"abone"},
        {"a line break first gives nothing", L"plain", L"ab", u"\nthen", L"ab"},
        {"tabs and other controls left out", L"plain", L"ab", u"a\tb\x01!c", L"abab!c"},
        {"Chinese and a character outside the BMP", L"plain", L"ab", u"中文\U0001F600", L"ab中文\U0001F600"},
        {"cut at the length limit", L"short", L"ab", u"123456789", L"ab1234", true},
        {"a line longer than a paste takes", L"plain", L"", std::u16string(40000, u'x'),
         std::wstring(32767, L'x'), true},
        {"a full field takes nothing", L"short", L"ab1234", u"x", L"ab1234", true},
        {"a number field takes digits", L"number", L"7", u"42", L"742", false, 742},
        {"a number field refuses a word", L"number", L"7", u"4a", L"7", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* edit = window.find<CEditUI>(c.field);
        edit->SetText(c.before);
        put_text_on_clipboard(c.clipboard);
        // The expected texts have the paste behind the old text, so the click must leave the caret
        // at the end.
        EXPECT_TRUE(uitest::click(window, window.GetPaintManager(), c.field));
        // The window's count runs on over the rows; the difference is what this one paste added.
        const int told = window.count(L"maxtext", c.field);
        press(window, kPaste);
        EXPECT_EQ(edit->GetText().str(), c.after);
        EXPECT_EQ(window.count(L"maxtext", c.field) - told, c.told ? 1 : 0);
        if (c.value >= 0) {
            EXPECT_EQ(window.find<CSpinUI>(L"number")->GetValue(), c.value);
        }
    }
    // Covers both number rows: only the paste that made 742 counts, neither SetText nor the
    // refused word.
    EXPECT_EQ(window.count(L"valuechanged", L"number"), 1);

    // Typing stops at the limit as well, and a selection makes room.
    auto* limited = window.find<CEditUI>(L"short");
    limited->SetText(L"ab1234");
    uitest::click(window, window.GetPaintManager(), L"short");
    uitest::type_text(window, L"z");
    EXPECT_EQ(limited->GetText().str(), L"ab1234");
    // Selects the "4", which the next character replaces, so the length stays at six.
    press(window, kShiftLeft);
    uitest::type_text(window, L"z");
    EXPECT_EQ(limited->GetText().str(), L"ab123z");
}

TEST_F(EditTest, APasswordFieldNeverCopiesOrCutsButTakesAPaste) {
    auto* secret = field(L"secret", L"hunter2");
    put_text_on_clipboard(u"before");
    // Ctrl+A comes first so that each copy and cut has a selection to act on; with nothing
    // selected they would leave the clipboard alone in any field.
    for (const key_step& step : {kSelectAll, kCopy, kCtrlInsert, kCut, kShiftDelete}) {
        press(window, step);
    }
    EXPECT_EQ(clipboard_text(), u"before");
    EXPECT_EQ(secret->GetText().str(), L"hunter2");

    // The selection from Ctrl+A still stands, so the paste replaces the whole password and doesn't
    // append to it.
    press(window, kPaste);
    EXPECT_EQ(secret->GetText().str(), L"before");
}

TEST_F(EditTest, EveryChangeByKeysSendsOneTextChangedAndMovesOnlyTheCaretOtherwise) {
    field(L"plain", L"ab");
    const int typed = window.count(L"textchanged", L"plain");
    put_text_on_clipboard(u"cd");
    for (const key_step& step : {kSelectAll, kCopy, kLeft, kShiftLeft}) {
        press(window, step);
    }
    EXPECT_EQ(window.count(L"textchanged", L"plain"), typed);
    // Replacing a selection is one change, not a deletion plus an insertion. It counts even though
    // the copy above left "ab" on the clipboard, the text the field already holds.
    press(window, kSelectAll);
    press(window, kPaste);
    // The paste leaves no selection, and a cut without one would change nothing and send nothing.
    press(window, kSelectAll);
    press(window, kCut);
    EXPECT_EQ(window.count(L"textchanged", L"plain"), typed + 2);
}

// A clear button's emptying is told as a deletion is (SetText tells nobody); an empty edit has
// nothing to tell.
TEST_F(EditTest, ClearingSendsOneTextChangedOnlyWhenThereWasText) {
    auto* plain = field(L"plain", L"ab");
    const int before = window.count(L"textchanged", L"plain");
    plain->SetText(L"abc");
    EXPECT_EQ(window.count(L"textchanged", L"plain"), before);
    plain->Clear();
    EXPECT_TRUE(plain->GetText().IsEmpty());
    EXPECT_EQ(plain->GetCaret(), 0);
    // The field is empty by now, so of the two Clear calls only the first adds to the count.
    plain->Clear();
    EXPECT_EQ(window.count(L"textchanged", L"plain"), before + 1);
}

using EditPaintTest = UiTest;

// Runs on the plain UiTest fixture, so the window with the four fields isn't opened here.
TEST_F(EditPaintTest, TheSelectionIsDrawnUnderItsText) {
    expect_edit_selection_drawn();
}

TEST_F(EditPaintTest, TheMousePlacesTheCaretAndSelects) {
    expect_edit_mouse_selection();
}
