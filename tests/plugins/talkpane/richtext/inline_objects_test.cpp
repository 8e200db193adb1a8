/*
 * Checks the objects that stand inside a rich text item, namely text runs, pictures and links, by
 * calling them directly instead of through a shown message. The plain tests cover size arithmetic
 * alone, while those on the UI fixture draw into an in-memory image and read back pixels, styles,
 * child buttons or events. A link or a failed picture works through its owner item: the link's
 * click travels to the item's listener, and the picture's retry button becomes the item's child.
 * The owner therefore has to be set before the event or the state change.
 */
#include "talkpane/richtext/inline_objects.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <uilib/button.h>
#include <uilib/gif.h>
#include <uilib/language.h>

#include "skin_window.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

TEST(InlineObjects, ScalingKeepsTheAspect) {
    // The side that is not asked for follows in proportion: 100x50 to height 25 gives 100 * 25 /
    // 50 = 50. For 1x100 to height 50 the width would be 0.5 and is held at 1. A zero side, or a
    // requested width of 0, leaves the size as it was.
    const struct {
        const char* name;
        SIZE start;
        bool by_width;
        int to;
        SIZE expected;
    } cases[] = {
        {"100x50 to height 25", {100, 50}, false, 25, {50, 25}},
        {"100x50 to height 1", {100, 50}, false, 1, {2, 1}},
        {"below one becomes one", {1, 100}, false, 50, {1, 50}},
        {"100x50 to width 30", {100, 50}, true, 30, {30, 15}},
        {"the same width", {100, 50}, true, 100, {100, 50}},
        {"width 0 stays", {0, 50}, true, 30, {0, 50}},
        {"no height stays", {100, 0}, false, 30, {100, 0}},
        {"a width of 0 asked", {100, 50}, true, 0, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextOLEImpl text;
        text.set_size(c.start.cx, c.start.cy);
        const SIZE outer = c.by_width ? text.fit_width(c.to) : text.fit_height(c.to);
        EXPECT_EQ(text.size().cx, c.expected.cx);
        EXPECT_EQ(text.size().cy, c.expected.cy);
        EXPECT_EQ(outer.cx, c.expected.cx) << "text runs have no margins";
    }
}

TEST(InlineObjects, PicturesScaleFromTheirNaturalSizeAndNeverMeasureBelow24WhileLoading) {
    CImageOLEImpl picture;
    picture.set_natural_size(SIZE{200, 100});
    EXPECT_EQ(picture.size_with_margins().cx, 202) << "one pixel of margin on each side";
    // The fit sets the width without margins: 200x100 becomes 100x50, which takes 102 with the
    // margins. That is why the following request for 102 counts as already met and does not
    // stretch the picture to 102.
    picture.fit_width(100);
    EXPECT_EQ(picture.size().cx, 100);
    EXPECT_EQ(picture.size().cy, 50);
    picture.fit_width(102);
    EXPECT_EQ(picture.size().cx, 100) << "a width equal to the size with margins changes nothing";
    picture.fit_width(50);
    EXPECT_EQ(picture.size().cy, 25) << "from the natural size";
    // Fitting changes only the current size. The natural one stays 200 wide, so later fits can
    // start from it without adding up rounding.
    EXPECT_EQ(picture.natural_size_with_margins().cx, 202);

    CImageOLEImpl tiny;
    tiny.set_natural_size(SIZE{4, 3});
    // The minimum holds for a failed picture as well as a loading one, and for each side
    // separately: 4x3 is raised in both directions.
    for (picture_state state : {picture_loading, picture_failed}) {
        tiny.set_load_state(state);
        EXPECT_GE(tiny.size().cx, 24);
        EXPECT_GE(tiny.size().cy, 24);
    }
}

// Keeps a copy of each event, so the tests can look at it after the click has been handled.
class Events : public IRichItemListener {
public:
    void OnItemEvent(const item_event& event) override { received.push_back(event); }
    std::vector<item_event> received;
};

class InlineObjectsInUi : public UiTest {};

TEST_F(InlineObjectsInUi, LinkClickReportsItsKindAndTarget) {
    // The search key reports the same kind as the e-mail address, so a listener cannot tell these
    // two apart by kind alone.
    const struct {
        const char* name;
        std::unique_ptr<CUrlOleImpl> link;
        int kind;
    } cases[] = {{"link", std::make_unique<CUrlOleImpl>(), 3},
                 {"phone number", std::make_unique<CPhoneNumberImpl>(), 4},
                 {"e-mail address", std::make_unique<CEmailOleImpl>(), 5},
                 {"search key", std::make_unique<CSearchKeyOleImpl>(), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRichTextItemUI item;
        Events events;
        item.SetListener(&events);
        CUrlOleImpl& link = *c.link;
        link.set_owner(&item);
        link.set_text(L"example");
        // The target differs from the shown text, which proves that the event carries the target
        // and not the label.
        link.set_target(L"target-of-" + std::to_wstring(c.kind));
        link.set_size(60, 16);
        QImage canvas(200, 100, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        // Drawing comes before the mouse events because this call is what tells the link where it
        // stands: x 10 to 70, y 10 to 26. It also fills the character widths, one for each of the
        // 7 letters of "example".
        link.draw(painter, RECT{10, 10, 70, 26}, nullptr, &item);
        painter.end();
        EXPECT_EQ(link.char_widths().size(), 7u);

        const auto send = [&](int type, POINT at) {
            TEventUI event;
            event.Type = type;
            event.ptMouse = at;
            link.handle_event(event);
        };
        send(UIEVENT_BUTTONDOWN, {20, 15});
        // Both bits are set while the button is held over the link. The move outside further down
        // leaves only 0x40, so 0x40 marks the press and 0x10 the pointer being over it.
        EXPECT_EQ(link.style() & 0x50u, 0x50u);
        // The release is 5 pixels away from the press but still inside the rectangle, which is
        // enough for a click.
        send(UIEVENT_BUTTONUP, {25, 15});
        ASSERT_EQ(events.received.size(), 1u);
        EXPECT_EQ(events.received[0].kind, c.kind);
        EXPECT_EQ(events.received[0].text, L"target-of-" + std::to_wstring(c.kind));
        EXPECT_EQ(link.style() & 0x50u, 0u);

        send(UIEVENT_BUTTONDOWN, {20, 15});
        send(UIEVENT_MOUSEMOVE, {150, 80});
        EXPECT_EQ(link.style() & 0x50u, 0x40u) << "pressed, no longer over it";
        send(UIEVENT_BUTTONUP, {150, 80});
        EXPECT_EQ(events.received.size(), 1u) << "released outside: no event";
        // The release outside has already ended the press, so coming back and releasing inside
        // must not count as a click. The single event is still the one from the first click.
        send(UIEVENT_BUTTONUP, {20, 15});
        EXPECT_EQ(events.received.size(), 1u) << "a release without a press";
    }
}

TEST_F(InlineObjectsInUi, FailedPictureHasARetryButtonByOwner) {
    // The tooltips are looked up in the language files, so the path is set before a button is
    // made.
    CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
    const struct {
        bool own;
        bool enabled;
        const wchar_t* tooltip;
    } cases[] = {{true, false, L"chat_imgfail_upload_tooltip"},
                 {false, true, L"chat_imgfail_reload_tooltip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        CRichTextItemUI item;
        item.own_message = c.own;
        CImageOLEImpl picture;
        picture.set_owner(&item);
        picture.set_natural_size(SIZE{40, 30});
        // Entering the failed state creates the button as a child of the owner, and own_message
        // decides whether it is enabled and which tooltip it gets. Both have to be in place by
        // now.
        picture.set_load_state(picture_failed);
        CButtonUI* retry = picture.retry_button();
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(item.GetCount(), 1);
        EXPECT_EQ(retry->IsEnabled(), c.enabled);
        const std::wstring expected = CLanguageUI::GetString(L"frame_chat", c.tooltip).str();
        // Without this check a missing string would make both sides empty and the comparison below
        // would pass.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(retry->GetToolTip().str(), expected);
        // Leaving the failed state takes the button out of the item, so `retry` must not be used
        // from here on.
        picture.set_load_state(picture_loaded);
        EXPECT_EQ(picture.retry_button(), nullptr);
        EXPECT_EQ(item.GetCount(), 0) << "another state removes the button";
    }
}

TEST_F(InlineObjectsInUi, PictureDrawsItsFileAndTheSelection) {
    QTemporaryDir dir;
    QImage source(20, 10, QImage::Format_ARGB32);
    source.fill(Qt::red);
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(source.save(path));
    CImageOLEImpl picture;
    picture.set_text(path.toStdWString());
    EXPECT_EQ(picture.static_path(), path.toStdWString());
    picture.set_natural_size(SIZE{20, 10});
    QImage canvas(40, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // The rectangle is 22x12, the 20x10 picture plus one pixel of margin on each side. The
        // picture covers x 6 to 25 and y 6 to 15, so (15, 11) lies inside it and (35, 25) outside.
        picture.draw(painter, RECT{5, 5, 27, 17}, nullptr, nullptr);
    }
    EXPECT_EQ(canvas.pixel(15, 11), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(35, 25), qRgb(255, 255, 255)) << "nothing outside the item";
    picture.set_selected(true);
    {
        QPainter painter(&canvas);
        // Drawn over the first result: without an overlay the pixel would come out the same red
        // again.
        picture.draw(painter, RECT{5, 5, 27, 17}, nullptr, nullptr);
    }
    EXPECT_NE(canvas.pixel(15, 11), qRgb(255, 0, 0)) << "the selection overlay";
}

// The pictures the objects name come with the install: the grey tile and the turning ring behind a
// loading picture, the picture sign in place of a picture without a file; and the input box's
// stand-in for a picture still downloading.
TEST_F(InlineObjectsInUi, LoadingAndMissingPicturesDrawTheInstalledPictures) {
    // The resource path is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const CDuiString resources = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    CImageOLEImpl loading;
    loading.set_natural_size(SIZE{48, 48});
    loading.set_load_state(picture_loading);
    QImage canvas(48, 48, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        loading.draw(painter, RECT{0, 0, 48, 48}, nullptr, nullptr);
    }
    // This point is near the left edge, outside the middle area searched for the ring, so only the
    // tile shows there.
    EXPECT_EQ(canvas.pixel(4, 24), qRgb(0xEE, 0xF0, 0xF3)) << "the tile";
    int ring = 0;
    for (int y = 12; y < 36; ++y)
        for (int x = 12; x < 36; ++x) ring += qBlue(canvas.pixel(x, y)) - qRed(canvas.pixel(x, y)) > 60;
    EXPECT_GT(ring, 20) << "the blue ring over it";

    CImageOLEImpl missing;
    missing.set_text(L"");
    // No natural size was set on this object, so the 64 by 64 comes from the picture sign itself.
    EXPECT_EQ(missing.size().cx, 64) << "the picture sign's size";
    EXPECT_EQ(missing.size().cy, 64);

    CGifFrames placeholder;
    // The relative name is found under the skin folder set above, so this load has to come before
    // the path is restored.
    ASSERT_TRUE(placeholder.Load(L"talkpane/control/loading.gif")) << "the input box's stand-in";
    EXPECT_EQ(placeholder.GetFrameCount(), 8);
    CPaintManagerUI::SetResourcePath(resources.str().c_str());
}

}  // namespace
