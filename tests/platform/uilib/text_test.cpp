/*
 * Checks the toolkit's string class, the language texts read from XML folders, and message boxes
 * that answer without a user. The language tests write their own files to a temporary folder and
 * point the toolkit at it before asking for texts. Language path, log sink and unattended answers
 * are set through static or free functions and outlast a single call, so the tests set what they
 * need, and those that install a log sink remove it again.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cwchar>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <uilib/rich_edit.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

TEST(DuiString, FormatsWithGlibcFormsAndStopsOnEncodingErrors) {
    CDuiString text;
    // The result is the number of characters written: \"code=7\" has 6.
    EXPECT_EQ(text.Format(L"%ls=%d", L"code", 7), 6);
    EXPECT_EQ(text.str(), L"code=7");

    std::wstring big(5000, L'x');
    text.Format(L"[%ls]", big.c_str());
    // 5000 letters and two brackets: a long result must come out whole, not cut at some buffer
    // size.
    EXPECT_EQ(text.GetLength(), 5002);

    // In a wide format, %s reads a narrow multibyte string. The byte 0xFF cannot begin a UTF-8
    // character, so the conversion fails, and the earlier 5002 characters must be gone too.
    EXPECT_EQ(text.Format(L"%s", "\xff\xfe"), -1);
    EXPECT_TRUE(text.IsEmpty());
}

// Formats of whole numbers only (a counter's text) come out as the C library writes them, and
// any other conversion beside them is still the C library's.
TEST(DuiString, FormatsWholeNumbersAsTheCLibraryDoes) {
    // Both numbers are passed every time; a format with fewer conversions ignores the rest.
    // \"%%d\" must give the text \"%d\" and use no number. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const struct {
        const wchar_t* format;
        int a, b;
    } cases[] = {
        {L"已选择 %d 人", 500, 0}, {L"已选择 %d/%d 人", -3, 2147483647}, {L"%d%%", 100, 0}, {L"%%d", 1, 0},
        {L"no number", 0, 0},     {L"", 0, 0},                           {L"%5d|%-3d|", 42, 7}, {L"%x %d", 255, 9},
        {L"%d%d", -2147483647 - 1, 0},
    };
    for (const auto& c : cases) {
        wchar_t expected[128];
        // The C library's own result is the expected value, so no text has to be spelled out by
        // hand.
        const int written = swprintf(expected, std::size(expected), c.format, c.a, c.b);
        CDuiString text;
        EXPECT_EQ(text.Format(c.format, c.a, c.b), written) << text.str();
        EXPECT_EQ(text.str(), std::wstring(expected, static_cast<size_t>(written)));
    }
    // A format ending in its escape is no text at all, as for the C library.
    CDuiString text(L"before");
    EXPECT_EQ(text.Format(L"%d %", 1), -1);
    // The text held \"before\" until now, so finding it empty shows that the failed call cleared
    // it.
    EXPECT_TRUE(text.IsEmpty());
}

TEST(DuiString, PiecesAndComparisons) {
    CDuiString text(L"Ferlo:logout?x");
    EXPECT_EQ(text.Left(12).str(), L"Ferlo:logout");
    EXPECT_EQ(text.Mid(6, 6).str(), L"logout");
    EXPECT_EQ(text.Right(1).str(), L"x");
    // A count beyond the end gives the whole text.
    EXPECT_EQ(text.Left(99).str(), text.str());
    EXPECT_EQ(text.Find(L"?"), 12);
    EXPECT_EQ(text.Find(L"#"), -1);
    EXPECT_EQ(text.CompareNoCase(L"FERLO:LOGOUT?X"), 0);
    EXPECT_NE(text.Compare(L"FERLO:LOGOUT?X"), 0);
    // One \"o\" in the first word and two in the second make 3. The replacement contains the
    // searched text itself, so what was put in must not be searched again.
    EXPECT_EQ(text.Replace(L"o", L"oo"), 3);
    EXPECT_EQ(text.str(), L"Ferloo:loogoout?x");
    // Assigned a text, including a part of its own, it holds that text; null empties it.
    text = text.GetData() + 7;
    // The source pointer lies inside the text's own buffer, just past the 7 characters of
    // \"Ferloo:\", so the assignment must not lose the characters before it has copied them.
    EXPECT_EQ(text.str(), L"loogoout?x");
    text = text.GetData();
    EXPECT_EQ(text.str(), L"loogoout?x");
    text = static_cast<LPCTSTR>(nullptr);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(Language, StringsByGroupAndKeyFromTheLanguageFolder) {
    QTemporaryDir root;
    auto write = [&](const QString& name, const char* content) {
        // The file is closed when the lambda returns, so its content is on disk before any text is
        // asked for.
        QFile file(root.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    ASSERT_TRUE(QDir(root.path()).mkpath("2052"));
    ASSERT_TRUE(QDir(root.path()).mkpath("1033"));
    write("/2052/main.xml",
          "<Language><Group name=\"main_dlg\"><String key=\"login\">登录</String></Group></Language>");
    write("/2052/z_more.xml",
          "<Language><Group name=\"common\"><String key=\"product_name\">Mirvo</String></Group></Language>");
    write("/1033/main.xml",
          "<Language><Group name=\"main_dlg\"><String key=\"login\">Sign in</String></Group></Language>");

    CLanguageUI::SetLanguagePath((root.path() + "/").toStdWString().c_str(), L"2052");
    EXPECT_EQ(CLanguageUI::GetString(L"main_dlg", L"login").str(), L"登录");
    // This text comes from the second file of the folder: the groups of all its files are
    // available together.
    EXPECT_EQ(CLanguageUI::GetString(L"common", L"product_name").str(), L"Mirvo");
    EXPECT_TRUE(CLanguageUI::GetString(L"main_dlg", L"missing").IsEmpty());
    EXPECT_TRUE(CLanguageUI::GetString(L"nogroup", L"login").IsEmpty());

    // Only the folder name changes; the path set before still applies.
    CLanguageUI::SetLanguage(L"1033");
    EXPECT_EQ(CLanguageUI::GetLanguage().str(), L"1033");
    EXPECT_EQ(CLanguageUI::GetString(L"main_dlg", L"login").str(), L"Sign in");
    // Only the 2052 folder has this text. After the switch it must be empty, not left over from
    // the earlier language.
    EXPECT_TRUE(CLanguageUI::GetString(L"common", L"product_name").IsEmpty());

    // Folders asked for one after the other before any text: the last one's texts; a file that
    // does not parse is told once the texts are taken.
    write("/1033/bad.xml", "<Language><Group");
    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
    CLanguageUI::SetLanguage(L"2052");
    CLanguageUI::SetLanguage(L"1033");
    // The broken file beside it does not keep the good file's texts from being read.
    EXPECT_EQ(CLanguageUI::GetString(L"main_dlg", L"login").str(), L"Sign in");
    // The sink holds a reference to the local string, so it must be removed before that string
    // goes out of scope.
    SetLogSink(nullptr);
    EXPECT_NE(logged.find(L"language file unreadable: "), std::wstring::npos) << logged;
    EXPECT_NE(logged.find(L"bad.xml"), std::wstring::npos) << logged;
}

using LanguageTextTest = UiTest;

TEST_F(LanguageTextTest, PlaceholdersReadFromTheControlsOrItsAncestorsGroup) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("2052"));
    QFile file(root.path() + "/2052/texts.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<Language><Group name=\"dlg_login\"><String key=\"account_empty\">请输入帐号</String>"
        "<String key=\"title\">登录</String></Group>"
        "<Group name=\"sys_default_face\"><String key=\"face_3\">微笑</String></Group></Language>");
    // The file object lives until the end of the test, so it is closed by hand to have its content
    // on disk before it is read.
    file.close();
    CLanguageUI::SetLanguagePath((root.path() + "/").toStdWString().c_str(), L"2052");

    SkinWindow window(
        L"<Window size=\"200,80\"><VerticalLayout name=\"root\" langgroup=\"dlg_login\">"
        L"<Label name=\"title\" text=\"&lt;langid::title&gt;\" height=\"20\"/>"
        L"<Button name=\"face\" langgroup=\"sys_default_face\" tooltip=\"&lt;langid::face_3&gt;\" height=\"20\"/>"
        L"<Edit name=\"account\" height=\"20\"/>"
        L"<RichEdit name=\"password\" height=\"20\" password=\"true\"/></VerticalLayout></Window>");
    window.open();
    auto* title = window.find<CLabelUI>(L"title");
    auto* face = window.find<CButtonUI>(L"face");
    auto* account = window.find<CEditUI>(L"account");
    ASSERT_TRUE(title && face && account);
    EXPECT_EQ(title->GetText(), L"登录") << "the group comes from the root";
    EXPECT_EQ(face->GetToolTip(), L"微笑") << "a control's own group wins";

    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
    };
    // Several placeholders in one text are each replaced and the characters around them kept. An
    // unknown key or a missing closing bracket leaves the text as written.
    for (const Case c :
         {Case{L"<langid::account_empty>", L"请输入帐号"},
          Case{L"[<langid::title>] <langid::account_empty>!", L"[登录] 请输入帐号!"},
          Case{L"<langid::missing>", L"<langid::missing>"}, Case{L"<langid::title", L"<langid::title"}}) {
        account->SetToolTip(c.text);
        EXPECT_EQ(account->GetToolTip(), c.shown) << c.text;
    }
    account->SetText(L"<langid::title>");
    EXPECT_EQ(account->GetText(), L"<langid::title>") << "typed text is never looked up";

    // An edit's tip names its language text the same way.
    auto* password = window.find<CRichEditUI>(L"password");
    ASSERT_NE(password, nullptr);
    password->SetTipValue(L"登录");
    // Painted with the plain words first. The placeholder must then give the same picture, which
    // shows it was looked up although the getter returns it unchanged.
    const QImage literal = uitest::grab(window);
    password->SetTipValue(L"<langid::title>");
    EXPECT_EQ(uitest::grab(window), literal);
    EXPECT_EQ(password->GetTipValue(), L"<langid::title>") << "kept as set";

    // Set later, a group applies to text set before it.
    CLabelUI loose;
    loose.SetText(L"<langid::face_3>");
    // This label is in no window and has no group, so there is nowhere to look the key up yet.
    EXPECT_EQ(loose.GetText(), L"<langid::face_3>");
    loose.SetLanguageGroup(L"sys_default_face");
    EXPECT_EQ(loose.GetText(), L"微笑");
}

using MessageBoxTest = UiTest;

TEST_F(MessageBoxTest, UnattendedBoxLogsItsTextAndReturnsTheSetAnswer) {
    EXPECT_TRUE(MessageBoxW::IsUnattended());  // the tests run offscreen
    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line; });

    EXPECT_EQ(
        MessageBoxW::Show(nullptr, L"加载失败", L"信息提示", MessageBoxW::MBB_OK, MessageBoxW::MBI_WARNING),
        MessageBoxW::MBR_FIRST);
    // No answer has been set yet, so the last argument decides: 1 gives the second button.
    EXPECT_EQ(MessageBoxW::Show(nullptr, L"q", L"c", MessageBoxW::MBB_OKCANCEL, 0, 1),
              MessageBoxW::MBR_SECOND);
    MessageBoxW::SetUnattendedAnswer(MessageBoxW::MBR_SECOND);
    EXPECT_EQ(MessageBoxW::Show(nullptr, L"q", L"c", MessageBoxW::MBB_OKCANCEL), MessageBoxW::MBR_SECOND);
    // Replaces the answer set above, so that it does not carry over into later boxes.
    MessageBoxW::SetUnattendedAnswer(-1);
    SetLogSink(nullptr);

    EXPECT_NE(logged.find(L"加载失败"), std::wstring::npos);
    EXPECT_NE(logged.find(L"信息提示"), std::wstring::npos);
}

TEST_F(MessageBoxTest, UnattendedCheckBoxQuestionGivesTheSetAnswerAndCheckState) {
    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
    struct Case {
        int answer;
        bool checked;
    };
    for (const Case c : {Case{MessageCheckBox::MCR_NONE, false}, Case{MessageCheckBox::MCR_FIRST, true},
                         Case{MessageCheckBox::MCR_SECOND, false}}) {
        MessageCheckBox::SetUnattendedAnswer(c.answer, c.checked);
        // Starts as the opposite of the expected state, so the check below passes only if the call
        // really writes it.
        bool checked = !c.checked;
        EXPECT_EQ(MessageCheckBox::Show(nullptr, L"关闭所有会话?", L"关闭", L"不再提示", L"全部关闭",
                                        L"关闭当前", MessageBoxW::MBI_WARNING, &checked),
                  c.answer);
        EXPECT_EQ(checked, c.checked) << c.answer;
        // Without a place for the check state the answer still comes.
        EXPECT_EQ(MessageCheckBox::Show(nullptr, L"t", L"c", L"k", L"a", L"b"), c.answer);
    }
    // A worker's question waits for the UI thread's answer.
    std::atomic<int> fromWorker{-1};
    std::thread worker([&] { fromWorker = MessageCheckBox::Show(nullptr, L"t", L"c", L"k", L"a", L"b"); });
    // The UI thread has to keep handling events while it waits. Joining at once would block the
    // very thread the worker is waiting for.
    ASSERT_TRUE(uitest::pump_until([&] { return fromWorker != -1; }));
    worker.join();
    // The answer is the one left by the last case of the loop.
    EXPECT_EQ(fromWorker, MessageCheckBox::MCR_SECOND);
    MessageCheckBox::SetUnattendedAnswer(MessageCheckBox::MCR_NONE);
    SetLogSink(nullptr);
    // Only the second case sets the check, so this line is its log entry: caption, text, answer
    // and check state.
    EXPECT_NE(logged.find(L"[关闭] 关闭所有会话? -> 1 (checked)"), std::wstring::npos) << logged;
}

TEST(DuiString, OrdersByTextInMapsAndSorting) {
    // Made in reverse order, so that their buffers' addresses do not follow the text.
    std::vector<std::unique_ptr<CDuiString>> made;
    for (const wchar_t* text : {L"c", L"b", L"a"}) {
        made.push_back(std::make_unique<CDuiString>(text));
    }
    // Starts as c, a, b, in order neither by text nor by creation, so the sort has work to do.
    std::vector<CDuiString> sorted{*made[0], *made[2], *made[1]};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<CDuiString>{L"a", L"b", L"c"}));

    std::map<CDuiString, int> byName{{*made[0], 3}, {*made[1], 2}, {*made[2], 1}};
    EXPECT_EQ(byName.begin()->first, L"a");
    // The key looked up is a new string with its own buffer, so it is found only if keys compare
    // by text.
    EXPECT_EQ(byName.count(CDuiString(L"b")), 1u);

    // A plain wide string may stand on either side of the comparison, and a longer text sorts
    // after its own beginning.
    EXPECT_TRUE(CDuiString(L"b") < L"c");
    EXPECT_TRUE(L"a" < CDuiString(L"b"));
    EXPECT_TRUE(CDuiString(L"ab") > CDuiString(L"a"));
}
