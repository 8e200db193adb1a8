/*
 * Checks how an edit answers the platform's input method: what it reports to queries, where it
 * puts the caret and what composed text does to its content. Both tests open a skin with a plain
 * and a password edit one above the other, focus one with a click, then send the widget queries
 * and events as Qt would. The plain edit must take a commit; the password edit must refuse it and
 * hide its text.
 */
#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QWidget>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

const wchar_t* kTwoEdits =
    L"<Window size=\"300,60\"><VerticalLayout>"
    L"<Edit name=\"plain\" height=\"30\" textcolor=\"#FF000000\"/>"
    L"<Edit name=\"secret\" height=\"30\" password=\"true\" textcolor=\"#FF000000\"/>"
    L"</VerticalLayout></Window>";

QVariant query(CWindowWnd& window, Qt::InputMethodQuery what) {
    return window.GetWidget()->inputMethodQuery(what);
}

// One event carries both halves: the preedit replaces whatever was being composed, and a non-empty
// commit is text to insert. sendEvent delivers before it returns, so a caller can check the edit
// at once.
void compose(CWindowWnd& window, const QString& preedit, const QString& commit = QString()) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(window.GetWidget(), &event);
}

RECT caret_of(CControlUI* control) {
    RECT rc;
    EXPECT_TRUE(control->GetCaretRect(rc));
    return rc;
}

}  // namespace

using InputMethodTest = UiTest;

TEST_F(InputMethodTest, TheCaretRectangleIsTheFocusedEditsCaretAndPreeditShowsInIt) {
    SkinWindow window(kTwoEdits);
    window.open();
    window.ShowWindow();
    auto* edit = window.find<CEditUI>(L"plain");
    uitest::click(window, window.GetPaintManager(), L"plain");
    ASSERT_TRUE(edit->IsFocused());
    EXPECT_TRUE(query(window, Qt::ImEnabled).toBool());
    EXPECT_TRUE(window.GetWidget()->testAttribute(Qt::WA_InputMethodEnabled));

    uitest::type_text(window, L"ab");
    const RECT typed = caret_of(edit);
    EXPECT_EQ(query(window, Qt::ImCursorRectangle).toRect(),
              QRect(typed.left, typed.top, typed.right - typed.left, typed.bottom - typed.top));
    EXPECT_GT(typed.left, edit->GetPos().left + 4);

    compose(window, QStringLiteral("zhong"));
    EXPECT_EQ(edit->GetText().str(), L"ab");
    EXPECT_GT(caret_of(edit).left, typed.left);

    compose(window, QString(), QStringLiteral("中"));
    EXPECT_EQ(edit->GetText().str(), L"ab中");
    // The three changes are the typed a, the typed b and the committed character; the preedit of
    // five letters must add none.
    EXPECT_EQ(window.count(L"textchanged", L"plain"), 3);
}

TEST_F(InputMethodTest, APasswordEditTurnsTheInputMethodOffAndPaintsNoGlyphOfItsText) {
    SkinWindow window(kTwoEdits);
    window.open();
    window.ShowWindow();
    auto* plain = window.find<CEditUI>(L"plain");
    auto* secret = window.find<CEditUI>(L"secret");
    plain->SetText(L"****");
    // As many characters as the plain edit has stars, since the pictures compared below can match
    // only if one star is drawn for each.
    secret->SetText(L"WWWW");

    uitest::click(window, window.GetPaintManager(), L"secret");
    ASSERT_TRUE(secret->IsFocused());
    EXPECT_FALSE(query(window, Qt::ImEnabled).toBool());
    EXPECT_FALSE(window.GetWidget()->testAttribute(Qt::WA_InputMethodEnabled));
    const int hints = query(window, Qt::ImHints).toInt();
    EXPECT_TRUE(hints & Qt::ImhHiddenText);
    EXPECT_TRUE(hints & Qt::ImhSensitiveData);
    compose(window, QStringLiteral("mi"), QStringLiteral("码"));
    EXPECT_EQ(secret->GetText().str(), L"WWWW");

    // Unfocused, the password edit looks exactly like an edit holding the mask.
    window.GetPaintManager().SetFocus(nullptr);
    QImage image = uitest::grab(window);
    EXPECT_EQ(image.copy(0, 0, 300, 30), image.copy(0, 30, 300, 30));
}
