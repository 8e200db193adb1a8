/*
 * Tests the rich edit control through a shown window: text positions, undo, limits, clipboard,
 * drops, objects, the caret and input methods. The fixture opens the skin, finds the two edits and
 * sets one recording callback on the plain edit for both of its callback interfaces. Input goes in
 * as Qt events or through the uitest driver, and results are read from the edit, from the window's
 * count of notifications, from the callback's lists or from grabbed pixels. The counts and lists
 * grow during a test, so checks use either running totals or differences.
 */
#include <QCoreApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <set>
#include <uitest/ui_driver.h>

#include "rich_edit_support.h"

using namespace UiLib;

namespace {

// Sends the key straight to the widget and returns once it is handled. The events carry no text,
// so this suits command keys and shortcuts, while characters are typed with uitest::type_text.
void key_with(CWindowWnd& window, int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    QCoreApplication::sendEvent(window.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
    QCoreApplication::sendEvent(window.GetWidget(), &release);
}

void put_text_on_clipboard(const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
}

// A clipboard without text reads as an empty string.
std::u16string clipboard_text() {
    CDataObject data;
    EXPECT_TRUE(OpenClipboard());
    GetClipboardDataObject(data);
    CloseClipboard();
    return data.GetText().value_or(u"");
}

// A point inside the object at the start of the edit's first line.
POINT first_object_point(CRichEditUI* edit) {
    // The 4 and 2 step over the edit's padding and the 5s go on into the object. For an edit at
    // 0,0 the point is 9,7, inside a 20 by 20 object that starts at 4,2.
    return POINT{edit->GetPos().left + 4 + 5, edit->GetPos().top + 2 + 5};
}

class RichEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window.open();
        window.ShowWindow();
        input = window.find<CRichEditUI>(L"input");
        secret = window.find<CRichEditUI>(L"secret");
        ASSERT_NE(input, nullptr);
        ASSERT_NE(secret, nullptr);
        // Only the plain edit gets the callback, so nothing the password edit does is recorded.
        input->SetOleCallback(&callback);
        input->SetRichEditCallback(&callback);
    }

    // Focuses by a real click, which also moves the caret, so a test that needs a certain
    // selection sets it after this call.
    void focus(const wchar_t* name) {
        uitest::click(window, window.GetPaintManager(), name);
        ASSERT_TRUE(window.GetPaintManager().FindControl(name)->IsFocused());
    }

    SkinWindow window{kRichEditSkin};
    CRichEditUI* input = nullptr;
    CRichEditUI* secret = nullptr;
    RecordingCallback callback;
    PictureFiles pictures;
};

}  // namespace

TEST_F(RichEditTest, PositionsCountUtf16UnitsWithObjectsAsOneUnitAndLineBreaksAsReturn) {
    const std::wstring face = pictures.png("face.png", 16, 16);
    focus(L"input");
    uitest::type_text(window, L"a\U0001F600b");
    ASSERT_TRUE(input->InsertImage(face, 5));
    ASSERT_TRUE(input->InsertObject(std::make_shared<BoxObject>()));

    // The units are a at 0, the emoji's surrogate pair at 1 and 2, b at 3, the image at 4 and the
    // box at 5. Each object reads as U+FFFC.
    EXPECT_EQ(input->GetTextLength(), 6);
    EXPECT_EQ(input->GetTextRange(0, 6), u"a\U0001F600b\uFFFC\uFFFC");
    EXPECT_EQ(input->GetObjectCount(), 2);

    REOBJECT object;
    ASSERT_TRUE(input->GetObject(4, object));
    EXPECT_EQ(object.cp, 4);
    EXPECT_EQ(object.clsid, CLSID_ImageOleObject);
    auto image = std::dynamic_pointer_cast<CImageOleObject>(object.poleobj);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageId(), 5);
    EXPECT_EQ(image->GetImagePath(), face);
    EXPECT_EQ(image->GetExtent(), (SIZE{16, 16}));
    ASSERT_TRUE(input->GetObject(5, object));
    EXPECT_EQ(object.clsid, BoxObject::kClassId);
    // Objects are found only at their exact position: these are a negative one, three text units,
    // the end of the text and one far past it.
    for (long notAnObject : {-1L, 0L, 1L, 3L, 6L, 100L}) {
        EXPECT_FALSE(input->GetObject(notAnObject, object)) << notAnObject;
    }

    // The pair \r\n becomes one \r and the lone \n becomes \r too, so four units are added and the
    // caret moves from 6 to 10.
    input->ReplaceSel(u"\r\nc\nd");
    // An end past the text is cut to its length.
    EXPECT_EQ(input->GetTextRange(5, 100), u"\uFFFC\rc\rd");
    EXPECT_EQ(input->GetText().str(), L"a\U0001F600b\uFFFC\uFFFC\rc\rd");
    long start = -1;
    long end = -1;
    input->GetSel(start, end);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 10);
}

TEST_F(RichEditTest, UndoAfterReplaceSelRestoresTheTextAndItsObjects) {
    input->SetText(L"hello");
    // Setting the text is not itself a step that can be undone.
    EXPECT_FALSE(input->CanUndo());
    input->SetSel(1, 3);
    input->ReplaceSel(u"XY");
    EXPECT_EQ(input->GetText().str(), L"hXYlo");
    ASSERT_TRUE(input->InsertObject(std::make_shared<BoxObject>()));
    EXPECT_EQ(input->GetObjectCount(), 1);

    // Steps come back newest first: this one removes the object, and the next puts "el" back for
    // "XY" in a single step.
    ASSERT_TRUE(input->Undo());
    EXPECT_EQ(input->GetText().str(), L"hXYlo");
    ASSERT_TRUE(input->Undo());
    EXPECT_EQ(input->GetText().str(), L"hello");
    EXPECT_EQ(input->GetObjectCount(), 0);

    // The false keeps this edit out of the undo history, which the two undos above have already
    // emptied.
    input->ReplaceSel(u"!", false);
    EXPECT_FALSE(input->CanUndo());
    EXPECT_FALSE(input->Undo());
}

TEST_F(RichEditTest, InsertImageTakesOnlyFilesThatDecodeAsPictures) {
    // A PNG header announcing 100000 x 100000 pixels, with no pixel data behind it.
    QByteArray forged = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000186A0000186A00806000000");
    // The file's content decides, not its name: text called .png is refused and a picture called
    // .txt is taken.
    struct Case {
        const char* what;
        std::wstring path;
        bool inserted;
    } cases[] = {
        {"a picture", pictures.png("ok.png", 4, 4), true},
        {"text named .png", pictures.file("text.png", "not a picture"), false},
        {"a forged huge header", pictures.file("huge.png", forged), false},
        {"a missing file", L"/nonexistent/dir/pic.png", false},
        {"an empty path", L"", false},
        {"a picture named .txt",
         pictures.file("pic.txt",
                       [&] {
                           // Reads back the bytes of a real PNG, so that the .txt file differs
                           // from a picture only in its name.
                           QFile f(QString::fromStdWString(pictures.png("src.png", 3, 3)));
                           f.open(QIODevice::ReadOnly);
                           return f.readAll();
                       }()),
         true},
    };
    for (const Case& c : cases) {
        // Starts each case from one unit and drops the object of the case before. An inserted
        // picture adds one unit, so the length is 2, and a refused file leaves it at 1.
        input->SetText(L"x");
        EXPECT_EQ(input->InsertImage(c.path, -1), c.inserted) << c.what;
        EXPECT_EQ(input->GetTextLength(), c.inserted ? 2 : 1) << c.what;
    }
}

TEST_F(RichEditTest, EnterInsertsALineOnlyWhereWantedAndOtherwiseSendsReturn) {
    // One Enter per case. lines is the text length afterwards, since a line break is one unit, and
    // returns is the number of new "return" notifications. Each case expects exactly one of the
    // two.
    struct Case {
        bool wantReturn;
        bool wantCtrlReturn;
        Qt::KeyboardModifiers modifiers;
        int lines;
        int returns;
    } cases[] = {
        {false, true, Qt::NoModifier, 0, 1},
        {false, true, Qt::ControlModifier, 1, 0},
        {true, false, Qt::NoModifier, 1, 0},
        {true, false, Qt::ControlModifier, 0, 1},
    };
    focus(L"input");
    for (const Case& c : cases) {
        input->SetText(L"");
        input->SetWantReturn(c.wantReturn);
        input->SetWantCtrlReturn(c.wantCtrlReturn);
        // The window's count runs on across the cases, so only the difference belongs to this key.
        const int returnsBefore = window.count(L"return", L"input");
        key_with(window, Qt::Key_Return, c.modifiers);
        EXPECT_EQ(input->GetTextLength(), c.lines) << c.wantReturn << c.wantCtrlReturn << c.modifiers;
        EXPECT_EQ(window.count(L"return", L"input") - returnsBefore, c.returns)
            << c.wantReturn << c.wantCtrlReturn << c.modifiers;
    }
}

TEST_F(RichEditTest, KeysPassTheEventDelegatesFirst) {
    // Returning false stops the event before the edit sees it. Here that happens only to the
    // character #, so the other keys and events pass.
    input->OnEvent += [](void* param) {
        const auto* event = static_cast<TEventUI*>(param);
        return !(event->Type == UIEVENT_CHAR && event->chKey == L'#');
    };
    focus(L"input");
    uitest::type_text(window, L"a#b");
    EXPECT_EQ(input->GetText().str(), L"ab");
    // One change each for a and b; the swallowed # sends none.
    EXPECT_EQ(window.count(L"textchanged", L"input"), 2);

    uitest::type_text(window, L"\b");
    EXPECT_EQ(input->GetText().str(), L"a");
    key_with(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(input->GetSel(), (CHARRANGE{0, 1}));
}

TEST_F(RichEditTest, APasswordEditPaintsNoGlyphCopiesNothingAndHasNoInputMethod) {
    focus(L"secret");
    EXPECT_FALSE(secret->IsInputMethodEnabled());
    EXPECT_TRUE(secret->IsSensitiveInput());
    secret->SetText(L"abc");
    const QImage first = uitest::grab(window);
    secret->SetText(L"xyz");
    const QImage second = uitest::grab(window);
    // Both texts have three characters, so equal pictures show that only the length reaches the
    // screen, not the letters.
    EXPECT_EQ(first, second);

    // A known text on the clipboard would be overwritten if Copy or Cut let anything out. Cut must
    // also leave the edit's text alone.
    put_text_on_clipboard(u"before");
    secret->SetSelAll();
    secret->Copy();
    secret->Cut();
    EXPECT_EQ(clipboard_text(), u"before");
    EXPECT_EQ(secret->GetText().str(), L"xyz");

    // With password mode off the input method returns and the letters are drawn. The selection
    // made above still covers the text, so Copy now takes all of it.
    secret->SetPasswordMode(false);
    EXPECT_TRUE(secret->IsInputMethodEnabled());
    EXPECT_NE(uitest::grab(window), second);
    secret->Copy();
    EXPECT_EQ(clipboard_text(), u"xyz");
}

TEST_F(RichEditTest, TheTipShowsOnlyWhileTheEditIsEmpty) {
    const QImage plain = uitest::grab(window);
    input->SetTipValue(L"type here");
    const QImage tipped = uitest::grab(window);
    EXPECT_NE(plain, tipped);
    input->SetText(L"x");
    const QImage typed = uitest::grab(window);
    // Removing the tip while there is text must not change a pixel, which shows that the tip was
    // not drawn along with the text.
    input->SetTipValue(L"");
    EXPECT_EQ(uitest::grab(window), typed);

    // A password edit shows its tip too, and only while empty.
    const QImage noSecretTip = uitest::grab(window);
    secret->SetTipValue(L"password");
    EXPECT_NE(uitest::grab(window), noSecretTip);
    secret->SetText(L"x");
    const QImage star = uitest::grab(window);
    secret->SetTipValue(L"");
    EXPECT_EQ(uitest::grab(window), star);
}

// vcenter puts the line in the middle of a taller edit: its caret, its drawing and where a click
// lands; without it the line stays at the top, as before.
TEST_F(RichEditTest, AVerticallyCentredEditKeepsItsLineInTheMiddle) {
    for (CRichEditUI* edit : {input, secret}) {
        edit->SetText(L"ab");
        RECT top{};
        ASSERT_TRUE(edit->GetCaretRect(top));
        const RECT pos = edit->GetPos();
        EXPECT_LE(top.top - pos.top, 4) << "the default: at the top";
        const QImage atTop = uitest::grab(window);

        edit->SetAttribute(L"vcenter", L"true");
        RECT middle{};
        ASSERT_TRUE(edit->GetCaretRect(middle));
        // Compares the space above the caret with the space below it. The one pixel allows for an
        // odd remainder: a 19-pixel caret in an 80-pixel edit leaves 61, so 30 and 31.
        EXPECT_NEAR(middle.top - pos.top, pos.bottom - middle.bottom, 1) << "centred";
        EXPECT_NE(uitest::grab(window), atTop) << "drawn where the caret is";

        // A click at the line's height left of the text puts the caret before it.
        edit->SetSel(2, 2);
        // One pixel from the edge lies left of the text. The caret stood at 2, so a selection
        // start of 0 shows that the click moved it.
        const POINT start{pos.left + 1, (middle.top + middle.bottom) / 2};
        EXPECT_TRUE(uitest::click_at(window, start));
        EXPECT_EQ(edit->GetSel().cpMin, 0);
        edit->SetAttribute(L"vcenter", L"false");
    }
}

TEST_F(RichEditTest, ADropHandsTheDroppedDataToQueryAcceptDataNotTheClipboard) {
    const std::wstring png = pictures.png("dropped.png", 8, 8);
    // Differs from what is dropped, so data read from the clipboard by mistake would show up in
    // the recorded query.
    put_text_on_clipboard(u"clipboard text");
    const POINT at{input->GetPos().left + 20, input->GetPos().top + 20};

    auto drop = [&](QMimeData& mime) {
        // Qt delivers a drop only to a widget that accepted the drag first, so the enter event
        // goes ahead and its acceptance is checked.
        QDragEnterEvent enter(QPoint(at.x, at.y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.GetWidget(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at.x, at.y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.GetWidget(), &dropped);
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdWString(png))});
    drop(files);
    ASSERT_EQ(callback.queries.size(), 1u);
    EXPECT_EQ(callback.queries[0].operation, RECO_DROP);
    EXPECT_EQ(callback.queries[0].files, std::vector<std::wstring>{png});
    EXPECT_TRUE(callback.queries[0].text.empty());
    // The callback refused the data, so the edit took in nothing.
    EXPECT_EQ(input->GetTextLength(), 0);

    // Accepted data is imported by the control itself.
    callback.accept = true;
    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    drop(text);
    EXPECT_EQ(input->GetText().str(), L"dropped");
}

TEST_F(RichEditTest, PasteAndCopyAskTheCallbackFirst) {
    put_text_on_clipboard(u"pasted");
    EXPECT_TRUE(input->IsPaste());
    input->Paste();
    ASSERT_EQ(callback.queries.size(), 1u);
    EXPECT_EQ(callback.queries[0].operation, RECO_PASTE);
    EXPECT_EQ(callback.queries[0].text, u"pasted");
    // The callback was asked but did not accept, so no text was inserted.
    EXPECT_EQ(input->GetTextLength(), 0);

    callback.accept = true;
    input->Paste();
    EXPECT_EQ(input->GetText().str(), L"pasted");

    ASSERT_TRUE(input->InsertObject(std::make_shared<BoxObject>()));
    input->SetSelAll();
    input->Copy();
    ASSERT_EQ(callback.copies.size(), 1u);
    // Six units of "pasted" and one for the object.
    EXPECT_EQ(callback.copies[0].first, (CHARRANGE{0, 7}));
    EXPECT_EQ(callback.copies[0].second, RECO_COPY);
    EXPECT_EQ(clipboard_text(), u"pasted");

    input->SetReadOnly(true);
    // There is still text on the clipboard and the callback would accept it: being read-only is
    // enough to refuse.
    EXPECT_FALSE(input->IsPaste());
}

TEST_F(RichEditTest, WhatAPasteInsertsIsOneEditWithOneChange) {
    // Inserts nine units in six calls while the paste is running. accept stays false, so the edit
    // adds none of the clipboard's own text.
    callback.insert = [](CRichEditUI* edit) {
        for (int i = 0; i < 3; ++i) {
            edit->ReplaceSel(u"ab");
            edit->InsertObject(std::make_shared<BoxObject>());
        }
    };
    input->SetText(L"x");
    input->SetSel(1, 1);
    const int before = window.count(L"textchanged", L"input");
    put_text_on_clipboard(u"taken by the callback");
    input->Paste();
    EXPECT_EQ(input->GetText().str(), L"xab\uFFFCab\uFFFCab\uFFFC");
    // The six calls are reported together as one change.
    EXPECT_EQ(window.count(L"textchanged", L"input") - before, 1);
    RECT caret{};
    ASSERT_TRUE(input->GetCaretRect(caret));
    // The 4 is the side padding and 3 * 12 the width of the three boxes, so the caret must be more
    // than 40 pixels in. A caret still at its place before the paste would fail.
    EXPECT_GT(caret.left, input->GetPos().left + 4 + 3 * 12) << "laid out once the paste ended";
    ASSERT_TRUE(input->Undo());
    EXPECT_EQ(input->GetText().str(), L"x") << "one undo step";
}

TEST_F(RichEditTest, TheLengthLimitBoundsTypedPastedAndInsertedContent) {
    EXPECT_EQ(input->GetLimitText(), 32767);
    input->SetLimitText(6);
    // "abcd" takes four units and the emoji two, which fills the limit of six, so "xyz" is
    // dropped.
    input->ReplaceSel(u"abcd\U0001F600xyz");
    EXPECT_EQ(input->GetText().str(), L"abcd\U0001F600") << "cut at the limit";
    EXPECT_EQ(window.count(L"maxtext", L"input"), 1) << "the owner hears of the cut";
    // An end of -1 reaches to the end of the text, so the emoji is selected and its two units are
    // free for the replacement. The first new emoji fits and the second does not.
    input->SetSel(4, -1);
    input->ReplaceSel(u"\U0001F600\U0001F600");
    EXPECT_EQ(input->GetText().str(), L"abcd\U0001F600") << "a pair is never cut in two";
    EXPECT_FALSE(input->InsertObject(std::make_shared<BoxObject>()));
    EXPECT_FALSE(input->InsertImage(pictures.png("full.png", 8, 8), -1));
    // The total so far: the first cut, the second cut, the refused object and the refused image.
    EXPECT_EQ(window.count(L"maxtext", L"input"), 4) << "and of each refusal";
    focus(L"input");
    uitest::type_text(window, L"q");
    EXPECT_EQ(input->GetTextLength(), 6);
    EXPECT_EQ(window.count(L"maxtext", L"input"), 5);

    input->SetSel(0, 2);
    EXPECT_TRUE(input->InsertObject(std::make_shared<BoxObject>())) << "the selection's room is free";
    callback.accept = true;
    put_text_on_clipboard(u"0123456789");
    input->Paste();
    // The object replaced "ab" and left five units, so one was free: only the 0 of the pasted
    // digits fits, right after the object. That cut is the sixth notification, as the object
    // itself fitted and sent none.
    EXPECT_EQ(input->GetText().str(), L"\uFFFC0cd\U0001F600");
    EXPECT_EQ(window.count(L"maxtext", L"input"), 6);

    input->SetText(L"longer than six");
    EXPECT_EQ(input->GetTextLength(), 15) << "setting the text is not limited";
}

TEST_F(RichEditTest, ADoubleClickOrEnterOnAPictureActivatesItOnce) {
    ASSERT_TRUE(input->InsertImage(pictures.png("pic.png", 20, 20), -1));
    input->ReplaceSel(u" text");
    REOBJECT picture;
    ASSERT_TRUE(input->GetObject(0, picture));

    uitest::double_click_at(window, first_object_point(input));
    ASSERT_EQ(callback.activated.size(), 1u);
    EXPECT_EQ(callback.activated[0], picture.poleobj.get());

    // The far corner of the edit holds no object, so the count stays at one.
    uitest::double_click_at(window, POINT{input->GetPos().right - 10, input->GetPos().bottom - 10});
    EXPECT_EQ(callback.activated.size(), 1u);

    focus(L"input");
    // Selects just the picture, after the click in focus has moved the caret. Enter then activates
    // it instead of inserting a line, so the length stays at one unit for the picture and five for
    // " text".
    input->SetSel(0, 1);
    key_with(window, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(callback.activated.size(), 2u);
    EXPECT_EQ(input->GetTextLength(), 6);
}

TEST_F(RichEditTest, ARightClickGivesTheContextMenuTheObjectThere) {
    ASSERT_TRUE(input->InsertObject(std::make_shared<BoxObject>(SIZE{20, 20})));
    input->ReplaceSel(u" words");
    REOBJECT box;
    ASSERT_TRUE(input->GetObject(0, box));

    uitest::right_click_at(window, first_object_point(input));
    ASSERT_EQ(callback.menus.size(), 1u);
    EXPECT_EQ(callback.menus[0].object, box.poleobj.get());
    EXPECT_EQ(callback.menus[0].selType, SEL_OBJECT);
    // The click also selected the object, which is the one unit from 0 to 1.
    EXPECT_EQ(callback.menus[0].range, (CHARRANGE{0, 1}));

    // Selects "wor". The click lands away from the text and must keep this selection, which the
    // menu then describes as text of more than one character.
    input->SetSel(2, 5);
    uitest::right_click_at(window, POINT{input->GetPos().right - 10, input->GetPos().bottom - 10});
    ASSERT_EQ(callback.menus.size(), 2u);
    EXPECT_EQ(callback.menus[1].object, nullptr);
    EXPECT_EQ(callback.menus[1].selType, SEL_TEXT | SEL_MULTICHAR);
}

TEST_F(RichEditTest, TheCaretFollowsTheTextAndIsOnTheScreenWhereTheWindowIs) {
    focus(L"input");
    RECT before;
    ASSERT_TRUE(input->GetCaretRect(before));
    uitest::type_text(window, L"abc");
    RECT after;
    ASSERT_TRUE(input->GetCaretRect(after));
    EXPECT_GT(after.left, before.left);

    RECT screen;
    ASSERT_TRUE(input->GetCaretScreenRect(screen));
    const QPoint origin = window.GetWidget()->mapToGlobal(QPoint(0, 0));
    // The caret rectangle is relative to the window, so the screen one is the same rectangle moved
    // by the window's origin.
    EXPECT_EQ(screen.left, after.left + origin.x());
    EXPECT_EQ(screen.top, after.top + origin.y());

    // Many lines scroll the caret into the 80-pixel edit.
    for (int i = 0; i < 12; ++i) {
        // Enter adds a line here because the input edit wants returns by default. Twelve of them
        // need more height than the edit has.
        key_with(window, Qt::Key_Return, Qt::NoModifier);
    }
    EXPECT_GT(input->GetScrollPos(), 0);
    RECT bottom;
    ASSERT_TRUE(input->GetCaretRect(bottom));
    // Scrolling must bring the whole caret into the edit, not just a part of it.
    EXPECT_LE(bottom.bottom, input->GetPos().bottom);
    EXPECT_GE(bottom.top, input->GetPos().top);
}

TEST_F(RichEditTest, ComposedTextShowsAtTheCaretUntilItIsCommitted) {
    focus(L"input");
    uitest::type_text(window, L"ab");
    RECT typed;
    ASSERT_TRUE(input->GetCaretRect(typed));
    EXPECT_TRUE(window.GetWidget()->inputMethodQuery(Qt::ImEnabled).toBool());

    // An event with only preedit text: it is drawn and pushes the caret right, but it is not part
    // of the edit's text yet.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(window.GetWidget(), &composing);
    EXPECT_EQ(input->GetText().str(), L"ab");
    RECT during;
    ASSERT_TRUE(input->GetCaretRect(during));
    EXPECT_GT(during.left, typed.left);

    // The empty preedit ends the composition and the commit string puts the final text in its
    // place.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(window.GetWidget(), &commit);
    EXPECT_EQ(input->GetText().str(), L"ab中");
    RECT after;
    ASSERT_TRUE(input->GetCaretRect(after));
    // One committed character is narrower than the five composed letters, so the caret moves back.
    EXPECT_LT(after.left, during.left);
}

TEST_F(RichEditTest, AnAnimatedGifPlaysInItsObject) {
    // 1 x 1 pixel, two frames of 10 ms: red, then blue, looping.
    const QByteArray gif = QByteArray::fromHex(
        "474946383961010001008000"
        "00ff00000000ff"
        "21ff0b4e45545343415045322e300301000000"
        "21f90400010000002c0000000001000100000202440100"
        "21f90400010000002c00000000010001000002024c0100"
        "3b");
    ASSERT_TRUE(input->InsertImage(pictures.file("anim.gif", gif), 7));
    // The picture starts the first line, at the edit's 4-pixel side padding.
    const int x = input->GetPos().left + 4;
    // Collects colours over many grabs, because a single grab shows only one frame. Both colours
    // appear only if the animation advances.
    std::set<QRgb> seen;
    EXPECT_TRUE(uitest::pump_until(
        [&] {
            const QImage shot = uitest::grab(window);
            // Scans the whole column, so the test need not know at which height in the line the
            // one-pixel picture sits.
            for (int y = input->GetPos().top; y < input->GetPos().bottom; ++y) {
                // Drops the alpha byte, so the colours compare as plain RGB.
                const QRgb colour = shot.pixel(x, y) & 0xFFFFFF;
                if (colour == 0xFF0000 || colour == 0x0000FF) {
                    seen.insert(colour);
                }
            }
            return seen.size() == 2;
        },
        3000));
}

TEST_F(RichEditTest, BoldRangesAndTheFontIndexShapeTheText) {
    input->SetText(L"abcd");
    input->SetBold(1, 3, true);
    // The end of the range is exclusive: 1 to 3 makes only b and c bold.
    const bool expected[] = {false, true, true, false};
    for (long pos = 0; pos < 4; ++pos) {
        EXPECT_EQ(input->IsBold(pos), expected[pos]) << pos;
    }
    // An end of -1 stands for the end of the text, so this clears all of it.
    input->SetBold(0, -1, false);
    EXPECT_FALSE(input->IsBold(2));

    // A larger font of the window makes a taller caret.
    focus(L"input");
    RECT small;
    ASSERT_TRUE(input->GetCaretRect(small));
    // The font is registered under index 7 first, as SetFont names it by that index.
    window.GetPaintManager().AddFont(7, TFontInfo{L"WenQuanYi Micro Hei", 40});
    input->SetFont(7);
    RECT large;
    ASSERT_TRUE(input->GetCaretRect(large));
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
}

TEST_F(RichEditTest, DeletingRemovesACharacterOutsideTheBmpWhole) {
    focus(L"input");
    uitest::type_text(window, L"x\U0001F600");
    // One unit for x and two for the surrogate pair.
    ASSERT_EQ(input->GetTextLength(), 3);
    uitest::type_text(window, L"\b");
    EXPECT_EQ(input->GetTextRange(0, 100), u"x");
    key_with(window, Qt::Key_Home, Qt::NoModifier);
    uitest::type_text(window, L"\U0001F600");
    // The caret is at 2, behind the pair. Left must step over both units to 0, so that Delete
    // finds the whole pair ahead of it and leaves only x.
    key_with(window, Qt::Key_Left, Qt::NoModifier);
    key_with(window, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(input->GetTextRange(0, 100), u"x");
}
