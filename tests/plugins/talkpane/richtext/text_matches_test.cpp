/*
 * Runs link detection and search-key detection over tables of sample texts and compares what each
 * appends to a match list. A table row gives the text, the position of its first character in the
 * whole message and the matches wanted, in order of appearance. One helper does the comparison for
 * both detectors, so start, length, text, kind and the unset line numbers are checked the same
 * way. Further tests cover appending to a list that already holds matches, and the time taken by
 * runs of 100,000 characters.
 */
#include "talkpane/richtext/text_matches.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using UiLib::RichUI::DetectLinks;
using UiLib::RichUI::DetectSearchKey;
using UiLib::RichUI::MatchInfo;
using UiLib::RichUI::MatchList;

// One wanted match. The length is not listed because it follows from the text. In the tables kind
// is 0 for a link, 1 for a number, 2 for an e-mail address and 3 for a search key.
struct expected_match {
    int start;
    const char* text;
    int kind;
};

// Order matters, since entries are compared index by index.
void expect_matches(const MatchList& matches, const std::vector<expected_match>& expected) {
    // A fatal check leaves only this helper, so a wrong count ends the comparison before the loop
    // can index past the end of the shorter list, and the caller's loop goes on with its next
    // case.
    ASSERT_EQ(matches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const QString text = QString::fromUtf8(expected[i].text);
        EXPECT_EQ(matches[i]->start, expected[i].start);
        // Lengths count UTF-16 units and not UTF-8 bytes: "会议" is 2 here, though its literal takes
        // 6 bytes.
        EXPECT_EQ(matches[i]->length, text.size());
        EXPECT_EQ(matches[i]->text, text);
        EXPECT_EQ(matches[i]->kind, expected[i].kind);
        // Detection knows nothing of line layout, so both line numbers must still be -1 when it
        // returns.
        EXPECT_EQ(matches[i]->first_line, -1);
        EXPECT_EQ(matches[i]->last_line, -1);
    }
}

TEST(TextMatches, TheLinkExpressionFindsLinksNumbersAndAddresses) {
    // Digit runs are cut from the left. In "12812345678" the first eight digits match and the
    // remaining "678" is too short for a second match, while "1381234567890" gives eleven digits
    // and leaves "90" unmatched.
    const struct {
        const char* name;
        const char* text;
        int pos;
        std::vector<expected_match> expected;
    } cases[] = {
        {"a link between blanks", " http://a.b/cd? x", 0, {{1, "http://a.b/cd?", MatchInfo::link}}},
        {"every prefix",
         "https://x ftp://y rtsp://z mms://w file:///t www.q",
         0,
         {{0, "https://x", 0},
          {10, "ftp://y", 0},
          {18, "rtsp://z", 0},
          {27, "mms://w", 0},
          {35, "file:///t", 0},
          {45, "www.q", 0}}},
        {"a www link keeps its @", "www.a.com/u@b.c", 0, {{0, "www.a.com/u@b.c", 0}}},
        {"inside a word", "see:www.x.org;", 0, {{4, "www.x.org;", 0}}},
        {"a prefix alone is no link", "http:// and www.", 0, {}},
        {"a mobile number", "call 13812345678 now", 0, {{5, "13812345678", MatchInfo::phone}}},
        {"a mobile number from 19", "19900001111", 0, {{0, "19900001111", 1}}},
        {"12 is no mobile prefix", "12812345678", 0, {{0, "12812345", 1}}},
        {"eight digits alone", "tel 87654321", 0, {{4, "87654321", 1}}},
        {"an area code with a dash", "0755-87654321", 0, {{0, "0755-87654321", 1}}},
        {"an area code with a blank", "010 87654321", 0, {{0, "010 87654321", 1}}},
        {"thirteen digits give eleven", "1381234567890", 0, {{0, "13812345678", 1}}},
        {"seven digits are nothing", "1234567", 0, {}},
        {"an e-mail address", "mail a.b-c_d@ex-ample.com.", 0, {{5, "a.b-c_d@ex-ample.com.", 2}}},
        {"positions count from the element's start", "x www.y", 7, {{9, "www.y", 0}}},
        {"Chinese before a link counts units", "看这个www.x 好", 3, {{6, "www.x", 0}}},
        {"a prefix before Chinese is no link", "www.例子", 0, {}},
        {"no match in plain text", "你好，世界 hello", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchList matches;
        DetectLinks(QString::fromUtf8(c.text), c.pos, matches);
        expect_matches(matches, c.expected);
    }
}

TEST(TextMatches, MatchesAppendAfterThoseOfEarlierElements) {
    MatchList matches;
    DetectLinks(QStringLiteral("www.a"), 0, matches);
    // An inline picture sat at position 5, so the next element starts at 6.
    DetectLinks(QStringLiteral(" a@b"), 6, matches);
    // The second start is 6 plus the one leading blank, 7, and the first entry must be left as it
    // was.
    expect_matches(matches, {{0, "www.a", 0}, {7, "a@b", 2}});
}

// Each match keeps the element's own letters, as they are drawn.
TEST(TextMatches, ASearchKeyIsLiteralAndIgnoresCase) {
    const struct {
        const char* name;
        const char* text;
        const char* key;
        std::vector<expected_match> expected;
    } cases[] = {
        {"a dot is only a dot", "aXb a.b A.B", "a.b", {{4, "a.b", 3}, {8, "A.B", 3}}},
        {"mixed case on both sides",
         "Hello HELLO hello",
         "hElLo",
         {{0, "Hello", 3}, {6, "HELLO", 3}, {12, "hello", 3}}},
        {"every special character",
         "x(a+b)*[c]?{d}|$^\\y",
         "(a+b)*[c]?{d}|$^\\",
         {{1, "(a+b)*[c]?{d}|$^\\", 3}}},
        {"links are not detected", "www.example.com", "zzz", {}},
        {"Chinese keys", "会议纪要和会议", "会议", {{0, "会议", 3}, {5, "会议", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchList matches;
        // The base position 2 proves that the detector adds it. The table lists offsets from 0,
        // and the loop below shifts them before comparing.
        DetectSearchKey(QString::fromUtf8(c.text), 2, QString::fromUtf8(c.key), matches);
        std::vector<expected_match> shifted = c.expected;
        for (auto& e : shifted) e.start += 2;
        expect_matches(matches, shifted);
    }
}

// A received text is outside input: long runs must neither overflow the stack nor take long.
TEST(TextMatches, LongRunsEndQuickly) {
    // Digits match in groups of eight when they don't begin a mobile number, so 100,000 fives give
    // 100,000 / 8 = 12,500 matches.
    const struct {
        const char* name;
        QString text;
        size_t matches;
    } cases[] = {
        {"a link of 100,000 characters", QStringLiteral("http://") + QString(100000, QLatin1Char('a')), 1},
        {"100,000 address characters without @", QString(100000, QLatin1Char('a')), 0},
        {"100,000 digits", QString(100000, QLatin1Char('5')), 12500},
        {"100,000 address characters, then @", QString(100000, QLatin1Char('a')) + QStringLiteral("@b"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        MatchList matches;
        DetectLinks(c.text, 0, matches);
        // The limit is one second for each case. The time is read before the count is checked, so
        // only the detection is measured.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(matches.size(), c.matches);
    }
}

}  // namespace
