/*
 * Checks the decisions around sending: whether the box's content may go out, what Enter does under
 * each send key setting, and how soon one change may follow another. Only the first needs a box;
 * the other two work on plain values and a clock the test sets.
 */
#include "talkpane/composer_send.h"

#include <gtest/gtest.h>
#include <string>

#include "composer_support.h"

namespace {

using namespace qel::talkpane;

class ComposerSendChecks : public UiTest {
protected:
    composer_test::Pictures pictures;
    composer_test::ComposerWindow box;
};

TEST_F(ComposerSendChecks, PicturesLengthAndPlaceholdersAreCheckedBeforeSending) {
    const std::wstring photo = pictures.png("photo.png", 8, 8);
    const std::wstring smile = pictures.png("smile.png", 8, 8, Qt::yellow);
    // Up to five pictures and 4000 characters pass. Pictures do not use up the length but
    // emoticons do: 7 with 3993 letters make 4000 and pass, one letter more is too long.
    const struct {
        const char* name;
        int pictures;
        int emoticons;
        size_t letters;
        int placeholders;
        send_verdict expected;
    } cases[] = {
        {"five pictures and 4000 characters", 5, 0, 3995, 0, send_verdict::ok},
        {"six pictures", 6, 0, 1, 0, send_verdict::too_many_pictures},
        {"4000 characters with the pictures not counted", 5, 0, 4000, 0, send_verdict::ok},
        {"4001 characters", 0, 0, 4001, 0, send_verdict::too_long},
        {"emoticons are no pictures but count as characters", 0, 7, 3994, 0, send_verdict::too_long},
        {"emoticons within the length", 0, 7, 3993, 0, send_verdict::ok},
        {"a remote picture still downloading", 1, 0, 2, 1, send_verdict::picture_pending},
        {"blank", 0, 0, 0, 0, send_verdict::blank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.edit->SetText(L"");
        box.text(std::u16string(c.letters, u'x'));
        for (int i = 0; i < c.pictures; ++i) box.image(photo, -1);
        for (int i = 0; i < c.emoticons; ++i) box.image(smile, i);
        // Starts at -2 because -1 would make it a plain picture.
        for (int i = 0; i < c.placeholders; ++i) box.image(smile, -2 - i);
        EXPECT_EQ(check_before_send(box.edit), c.expected);
    }
}

TEST(ComposerSendKeys, EnterFollowsTheSendKey) {
    // Setting 1 swaps what Enter and Ctrl+Enter do. Both rows with Shift use a combination that
    // would otherwise send, which shows that Shift wins.
    const struct {
        bool shift;
        bool ctrl;
        int32_t key;
        enter_action expected;
    } cases[] = {
        {false, false, 0, enter_action::send},     {false, true, 0, enter_action::pass},
        {false, false, 1, enter_action::pass},     {false, true, 1, enter_action::send},
        {true, false, 0, enter_action::line_feed}, {true, true, 1, enter_action::line_feed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enter_key_action(c.shift, c.ctrl, c.key), c.expected)
            << "shift " << c.shift << " ctrl " << c.ctrl << " key " << c.key;
    }
}

TEST(ComposerFaceOption, TwoChangesWithin100MsAreRefused) {
    uint64_t now = 5000;
    face_option_debounce debounce([&] { return now; });
    EXPECT_TRUE(debounce.allow());
    now += 99;
    EXPECT_FALSE(debounce.allow());
    now += 1;
    // Now is 5100. The wait counts from the change allowed at 5000; counted from the refusal at
    // 5099, only 1 ms would have passed.
    EXPECT_TRUE(debounce.allow()) << "100 ms after the last allowed change";
    now += 100;
    EXPECT_TRUE(debounce.allow());
}

}  // namespace
