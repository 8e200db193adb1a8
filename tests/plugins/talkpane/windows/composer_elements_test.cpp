/*
 * Checks how the content of the edit box becomes message elements, and how the box is judged
 * blank, read as plain text and counted. A test lists Steps, fill replays them into the box, and
 * elements runs build_message_elements and renders the packet as strings to compare. Since fill
 * only adds, a test that loops over cases empties the box before each one.
 */
#include "talkpane/composer_elements.h"
#include "test_folders.h"
#include <uilib/language.h>
#include "talkpane/face_manager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "composer_font_check.h"
#include "composer_support.h"
#include "talkpane/mention_object.h"
#include "talkpane/packets.h"

namespace {

using namespace qel::talkpane;
using composer_test::ComposerWindow;
using parlo::types::RichTextElementType;

// One step of filling the box.
struct Step {
    enum Kind { text, picture, face, pending, mention, foreign } kind;
    std::u16string value{};  // text, or the mention's nickname
    int id = 0;              // emoticon id, placeholder id or mention user id
};

// Renders an element as one string, so that a failed comparison prints readably. Only the member
// that belongs to the type is read. Of a picture's url just the part behind the last slash is
// kept, because the folder is not known beforehand: photo.png at 30 by 20 gives
// "picture:photo.png:30x20".
std::wstring describe(const parlo::types::RichTextElement& element) {
    switch (element.type) {
        case RichTextElementType::Text:
            return L"text:" + element.text->text;
        case RichTextElementType::Image:
            return L"picture:" + element.image->url.substr(element.image->url.rfind(L'/') + 1) + L":" +
                   std::to_wstring(element.image->width) + L"x" + std::to_wstring(element.image->height);
        case RichTextElementType::Face:
            return L"face:" + std::to_wstring(element.face->faceId);
        case RichTextElementType::At:
            return L"mention:" + std::to_wstring(element.at->userId) + L":" + element.at->userNick;
    }
    // Reached only by a type outside the cases above; "?" equals none of the expected strings.
    return L"?";
}

class ComposerElements : public UiTest {
protected:
    // The id given to box.image decides what the image stands for: -1 is a plain picture, 0 and up
    // an emoticon, -2 and below the placeholder of a remote picture. A face step therefore needs
    // an id of at least 0, a pending step one of at most -2.
    void fill(const std::vector<Step>& steps) {
        const std::wstring photo = pictures.png("photo.png", 30, 20);
        const std::wstring smile = pictures.png("smile.png", 24, 24, Qt::yellow);
        const std::wstring loading = pictures.png("loading.png", 16, 16, Qt::gray);
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::text:
                    box.text(step.value);
                    break;
                case Step::picture:
                    box.image(photo, -1);
                    break;
                case Step::face:
                    box.image(smile, step.id);
                    break;
                case Step::pending:
                    box.image(loading, step.id);
                    break;
                case Step::mention:
                    // Inserts the bare object. The insert_mention helper would leave a space
                    // behind it, and the mention case would then end in one more text element.
                    box.edit->InsertObject(
                        std::make_shared<COleObjectAt>(box.edit, std::to_wstring(step.id),
                                                       QString::fromStdU16String(step.value).toStdWString(),
                                                       mention_style::for_member(false)));
                    break;
                case Step::foreign:
                    box.object();
                    break;
            }
        }
    }
    std::vector<std::wstring> elements() {
        auto packet = std::make_shared<packet_message>();
        const long length = box.edit->GetTextLength();
        // Text and length are read from the box just before the call, so both describe the same
        // content as the object interface passed with them.
        EXPECT_TRUE(build_message_elements(box.edit, box.edit->GetIRichEditOle(),
                                           box.edit->GetTextRange(0, length), length, packet));
        std::vector<std::wstring> out;
        for (const auto& element : packet->Elements) out.push_back(describe(element));
        return out;
    }

    composer_test::Pictures pictures;
    ComposerWindow box;
};

TEST_F(ComposerElements, BoxContentBecomesElementsInOrder) {
    // An unknown object neither gives an element nor splits the text around it: "p", object, "q"
    // become one "pq", and two such objects alone give an empty list. A placeholder goes out as a
    // picture with the size of the loading image, 16 by 16.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"text, emoticon, text",
         {{Step::text, u"a"}, {Step::face, u"", 7}, {Step::text, u"b"}},
         {L"text:a", L"face:7", L"text:b"}},
        {"leading picture", {{Step::picture}, {Step::text, u"x"}}, {L"picture:photo.png:30x20", L"text:x"}},
        {"line break ends as a line feed", {{Step::text, u"l1\rl2\r"}}, {L"text:l1\nl2\n"}},
        {"unknown object joins the text",
         {{Step::text, u"p"}, {Step::foreign}, {Step::text, u"q"}},
         {L"text:pq"}},
        {"adjacent emoticons", {{Step::face, u"", 1}, {Step::face, u"", 0}}, {L"face:1", L"face:0"}},
        {"mention",
         {{Step::text, u"hi "}, {Step::mention, u"Ann", 1234567}},
         {L"text:hi ", L"mention:1234567:Ann"}},
        {"placeholder of a remote picture", {{Step::pending, u"", -2}}, {L"picture:loading.png:16x16"}},
        {"characters outside the BMP", {{Step::text, u"\U0001F600z"}}, {L"text:\U0001F600z"}},
        {"only unknown objects", {{Step::foreign}, {Step::foreign}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.edit->SetText(L"");
        fill(c.steps);
        EXPECT_EQ(elements(), c.expected);
    }
}

// A sent emoticon carries its text as the remark, which a summary shows in brackets: "赞" of "[赞]".
TEST_F(ComposerElements, AnEmoticonCarriesItsTextWithoutBrackets) {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
    fill({{Step::face, u"", 2}});
    auto packet = std::make_shared<packet_message>();
    const long length = box.edit->GetTextLength();
    ASSERT_TRUE(build_message_elements(box.edit, box.edit->GetIRichEditOle(), box.edit->GetTextRange(0, length),
                                       length, packet));
    ASSERT_EQ(packet->Elements.size(), 1u);
    const std::wstring shown = qel::talkpane::face_manager::display_text(2);
    // Two brackets and at least one character, so that the substr below cuts out a remark that is
    // not empty. With "[赞]" the size is 3 and substr(1, 1) gives "赞"; summary_text then has to put
    // the brackets back.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(packet->Elements.front().face->remark, shown.substr(1, shown.size() - 2));
    EXPECT_EQ(qel::talkpane::face_manager::summary_text(2, packet->Elements.front().face->remark), shown);
}

TEST_F(ComposerElements, FontFieldsComeFromTheBox) {
    // The helper creates a box of its own, which has to be empty for its last check; the fixture's
    // box plays no part.
    expect_font_fields_of_the_box();
}

TEST_F(ComposerElements, BlankBoxHoldsOnlySpacesAndReturns) {
    // Blank is stricter than having nothing to send as an element: an unknown object gives none,
    // yet a box holding one is not blank. Neither is a box with a tab, as only spaces and line
    // breaks are passed over.
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool blank;
    } cases[] = {
        {"empty", {}, true},
        {"spaces and line breaks", {{Step::text, u"  \r \r"}}, true},
        {"a tab", {{Step::text, u"\t"}}, false},
        {"a letter after spaces", {{Step::text, u"   x"}}, false},
        {"an emoticon", {{Step::face, u"", 3}}, false},
        {"spaces before an unknown object", {{Step::text, u"  "}, {Step::foreign}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.edit->SetText(L"");
        fill(c.steps);
        EXPECT_EQ(is_input_blank(box.edit), c.blank);
    }
}

TEST_F(ComposerElements, PlainTextStopsAtTheFirstObject) {
    fill({{Step::text, u"ab"}, {Step::face, u"", 2}, {Step::text, u"c"}});
    std::pair<bool, std::wstring> plain;
    const long length = box.edit->GetTextLength();
    // The call returns true even though an object cuts the text short. Whether the text is
    // complete is told by the pair's first member, here false with "ab"; the "c" behind the
    // emoticon is left out.
    EXPECT_TRUE(extract_plain_text(box.edit, box.edit->GetIRichEditOle(), box.edit->GetTextRange(0, length),
                                   length, plain));
    EXPECT_EQ(plain, std::make_pair(false, std::wstring(L"ab")));
    box.edit->SetText(L"abc");
    // Reuses the pair from above, so the call must replace the old false and "ab" rather than add
    // to them.
    EXPECT_TRUE(
        extract_plain_text(box.edit, box.edit->GetIRichEditOle(), box.edit->GetTextRange(0, 3), 3, plain));
    EXPECT_EQ(plain, std::make_pair(true, std::wstring(L"abc")));
}

TEST_F(ComposerElements, CountsTellPicturesPlaceholdersAndText) {
    fill({{Step::picture},
          {Step::text, u"abc"},
          {Step::picture},
          {Step::face, u"", 4},
          {Step::pending, u"", -3}});
    // The box holds seven positions, three letters and four objects. The two pictures are taken
    // off, which leaves a text length of 5.
    const composer_counts counts = count_composer_content(box.edit);
    EXPECT_EQ(counts.pictures, 2);
    EXPECT_EQ(counts.pending_pictures, 1);
    EXPECT_EQ(counts.text_length, 5) << "three letters, the emoticon and the placeholder";
}

}  // namespace
