#include <QFontInfo>
#include <gtest/gtest.h>
#include <numeric>
#include <uilib/paint_manager.h>

#include "cursor_advances.h"
#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/shaped_text.h"
#include "talkpane/richtext/uniscribe/uniscribehelper.h"
#include "talkpane/richtext/wide_units.h"

namespace {

// Fonts need the application object, as in the plug-in's process.
class Measuring : public ::testing::Test {
protected:
    void SetUp() override { UiLib::CPaintManagerUI::SetInstance(nullptr); }
    void TearDown() override { UniscribeUtil::SetMeasurer({}); }
};

TEST_F(Measuring, TheCacheAnswersOnlyTheStartFonts) {
    CFontManager& fonts = CFontManager::instance();
    EXPECT_EQ(fonts.GetFont(L"微软雅黑", 14, true, false, false), nullptr);
    EXPECT_EQ(fonts.GetFont(L"微软雅黑", 13, false, false, false), nullptr);
    EXPECT_EQ(fonts.GetFont(nullptr, 14, false, false, false), nullptr);
    const font_handle underlined = fonts.GetFont(L"微软雅黑", 14, false, true, false);
    ASSERT_NE(underlined, nullptr);
    EXPECT_TRUE(underlined->underline());
    EXPECT_EQ(underlined->pixelSize(), 14);
    const font_handle plain = fonts.GetFont(L"微软雅黑", 14, false, false, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, underlined);
    EXPECT_FALSE(plain->underline());
    EXPECT_NE(fonts.GetFont(L"Microsoft Himalaya", 12, false, false, false), nullptr);
    // The face compares exactly.
    EXPECT_EQ(fonts.GetFont(L"Microsoft himalaya", 12, false, false, false), nullptr);
    // An identity already cached is not made twice, and the handle stays the same.
    EXPECT_FALSE(fonts.AddFont(L"微软雅黑", 14, true));
    EXPECT_EQ(fonts.GetFont(L"微软雅黑", 14, false, true, false), underlined);
}

TEST_F(Measuring, AnEmptyTextAnswersZeroAndLeavesTheList) {
    std::vector<int> widths{1, 2, 3};
    EXPECT_EQ(UniscribeUtil::AnalyzeString(nullptr, QString(), widths), 0);
    EXPECT_EQ(widths, (std::vector<int>{1, 2, 3}));
}

TEST_F(Measuring, AFailingAnalysisGivesSixPixelsAUnit) {
    UniscribeUtil::SetMeasurer([](const QFont&, const QString&, std::vector<int>&, int&) { return false; });
    std::vector<int> widths{9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(UniscribeUtil::AnalyzeString(nullptr, QStringLiteral("abc"), widths), 18);
    EXPECT_EQ(widths, (std::vector<int>{6, 6, 6}));
}

TEST_F(Measuring, TheInstalledFontMeasuresEveryUnit) {
    const font_handle font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    ASSERT_NE(font, nullptr);
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"latin", QStringLiteral("Hello, world")},
        {"chinese", QStringLiteral("你好，世界")},
        {"mixed", QStringLiteral("abc 中文 123 www.example.com")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> widths;
        const int total = UniscribeUtil::AnalyzeString(font, c.text, widths);
        ASSERT_EQ(widths.size(), static_cast<size_t>(c.text.size()) * 2);
        const int sum = std::accumulate(widths.begin(), widths.begin() + c.text.size(), 0);
        EXPECT_GT(total, 0);
        EXPECT_NEAR(sum, total, 1);
        for (qsizetype i = 0; i < c.text.size(); ++i) EXPECT_GT(widths[i], 0) << i;
        for (size_t i = c.text.size(); i < widths.size(); ++i) EXPECT_EQ(widths[i], 0);
    }
    // Chinese characters are drawn by a face that has them, wider than a Latin letter.
    std::vector<int> chinese;
    std::vector<int> latin;
    UniscribeUtil::AnalyzeString(font, QStringLiteral("中"), chinese);
    UniscribeUtil::AnalyzeString(font, QStringLiteral("i"), latin);
    EXPECT_GT(chinese[0], latin[0]);
}

TEST_F(Measuring, ASurrogatePairsWidthLiesOnItsFirstUnit) {
    const font_handle font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    const QString text = QStringLiteral("a\U0001F600b");
    ASSERT_EQ(text.size(), 4);
    std::vector<int> widths;
    const int total = UniscribeUtil::AnalyzeString(font, text, widths);
    EXPECT_GT(widths[1], 0);
    EXPECT_EQ(widths[2], 0);
    EXPECT_GT(widths[3], 0);
    EXPECT_NEAR(widths[0] + widths[1] + widths[2] + widths[3], total, 1);
}

TEST_F(Measuring, WithoutAFontTheCachesSize14FaceMeasures) {
    const font_handle font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    std::vector<int> with_font;
    std::vector<int> without;
    const QString text = QStringLiteral("消息 message");
    EXPECT_EQ(UniscribeUtil::AnalyzeString(nullptr, text, without),
              UniscribeUtil::AnalyzeString(font, text, with_font));
    EXPECT_EQ(without, with_font);
}


// The units' advances on a line of the text's own, from its cursor positions: what the analysis
// gives whatever shape it reuses.
std::vector<int> own_line_advances(const QFont& font, const QString& text, int& total) {
    std::vector<int> widths(static_cast<size_t>(text.size()) * 2, 0);
    view_test::cursor_advances(font, text, widths, total);
    return widths;
}

// Measured cold, again, and after a piece shaped and drew the same text, every unit gets the
// advance a line of its own gives it: also for texts whose shaped line places units otherwise
// (tabs, right to left, line breaks), for kerned pairs, full-width and Hangul text, symbols
// another face may draw, and units joined into one glyph or none (marks, ligatures, surrogate
// pairs, soft hyphens, zero-width spaces).
TEST_F(Measuring, EveryUnitGetsTheAdvanceItsOwnLineGivesIt) {
    const font_handle font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    ASSERT_NE(font, nullptr);
    const QString texts[] = {
        QStringLiteral("明天下午三点开会，请准时参加 #9995 https://example.com/page/9995"),
        QStringLiteral("please review the attached notes before Friday #4998  "),
        QStringLiteral("e\u0301 \U0001F600 ok fi ffl"),
        QStringLiteral("a\tb\tc"),
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc 12"),
        QStringLiteral("abc \u0627\u0644\u0633\u0644\u0627\u0645 1.5"),
        QStringLiteral("one\ntwo"),
        QString(400, QLatin1Char('w')),
        QStringLiteral("AVAWAY To Wa. LTA 'quoted' \"fly\" ~!@#$%^&*()_+{}|:<>?"),
        QStringLiteral("全角ＡＢＣ１２３！＠　中文。「引号」——省略……"),
        QStringLiteral("안녕하세요 한국어 ｶﾀｶﾅ ﾞﾟ"),
        QStringLiteral("co\u00adop a\u200bb \u3007\u302a \u00e9t\u00e9 na\u00efve"),
        QStringLiteral("\u2603 \u263a \u2764 \u2026 \u00a9 \u2122 \u20ac5"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        int total = 0;
        const std::vector<int> expected = own_line_advances(*font, text, total);
        for (const char* when : {"cold", "again", "after a piece"}) {
            SCOPED_TRACE(when);
            if (std::string(when) == "after a piece") {
                UiLib::RichUI::ShapedText piece;
                EXPECT_GT(piece.width(text.toStdWString(), *font), 0);
            }
            std::vector<int> widths;
            EXPECT_EQ(UniscribeUtil::AnalyzeString(font, text, widths), total);
            EXPECT_EQ(widths, expected);
        }
    }
}

TEST_F(Measuring, AShapeIsSharedOnlyForTheSameTextFontAndRatio) {
    const font_handle font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    const font_handle underlined = CFontManager::instance().GetFont(L"微软雅黑", 14, false, true, false);
    const QString text = QStringLiteral("kept 形状");
    const auto shape = UiLib::RichUI::shaped_line(text, *font, 1.0);
    EXPECT_EQ(UiLib::RichUI::shaped_line(QStringLiteral("kept 形状"), *font, 1.0), shape);
    EXPECT_NE(UiLib::RichUI::shaped_line(text, *underlined, 1.0), shape);
    EXPECT_NE(UiLib::RichUI::shaped_line(text, *font, 2.0), shape);
    EXPECT_NE(UiLib::RichUI::shaped_line(QStringLiteral("kept 形"), *font, 1.0), shape);
    EXPECT_EQ(shape->text(), text);
    ASSERT_EQ(shape->lineCount(), 1);
    EXPECT_EQ(shape->lineAt(0).textLength(), text.size());
}

// Texts reach shaping and link detection through the quick copy (and a kept shape is checked
// against its text in place); outside its range the general conversion decides (pairs, a leading
// or inner byte order mark, noncharacters, values that are no character).
TEST(WideUnits, GiveWhatTheGeneralConversionGives) {
    const std::wstring cases[] = {L"",
                                  L"plain ASCII #9998",
                                  L"明天下午三点开会，请准时参加 OK?",
                                  std::wstring(L"\uFEFFstarts with a mark"),
                                  std::wstring(L"inner \uFEFF mark"),
                                  std::wstring(L"private \uE000 and \uFFFD"),
                                  std::wstring(L"nonchar \uFFFE \uFFFF"),
                                  std::wstring(L"emoji \U0001F600 pair"),
                                  std::wstring(1, static_cast<wchar_t>(0xD800)) + L" lone surrogate",
                                  std::wstring(1, static_cast<wchar_t>(0x110000)) + L" past the last"};
    for (const std::wstring& text : cases) {
        const QString expected = QString::fromStdWString(text);
        SCOPED_TRACE(expected.toStdString());
        const QString units = UiLib::RichUI::wide_units(text);
        EXPECT_EQ(units, expected);
        EXPECT_EQ(units.size(), expected.size());
        EXPECT_EQ(units.isNull(), expected.isNull());
        // A shape compares its text in place: equal to this conversion and to nothing else.
        EXPECT_TRUE(UiLib::RichUI::same_units(expected, text));
        EXPECT_FALSE(UiLib::RichUI::same_units(expected + QLatin1Char('x'), text));
        EXPECT_FALSE(UiLib::RichUI::same_units(expected, text + L"x"));
        if (!expected.isEmpty()) {
            EXPECT_FALSE(UiLib::RichUI::same_units(QString(expected).replace(0, 1, QLatin1Char('~')), text));
        }
    }
}

}  // namespace
