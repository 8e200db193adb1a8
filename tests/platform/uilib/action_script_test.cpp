/*
 * Plays image strips on a control when the mouse enters or leaves it and checks which frames were
 * shown. A test adds a named group and a property action to the window's paint manager, binds the
 * group by name with SetAction, then moves the mouse. The manager rewrites the source rectangle in
 * the control's background description, and the recording control keeps the texts it is given.
 * Tests compare the left edges of those rectangles, so 0, 10, 20, 30 are the strip's four frames
 * in order. Timers are scaled down, and recordings are cleared between phases so that a comparison
 * sees one playback.
 */
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Indexed by frame number. The alpha is FF throughout, so a pixel grabbed from the window can be
// compared with an entry directly.
constexpr QRgb kFrameColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// A strip of four 10 x 10 frames side by side, one colour each.
void write_strip(const QString& path) {
    QImage strip(40, 10, QImage::Format_ARGB32);
    for (int frame = 0; frame < 4; ++frame) {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                strip.setPixel(frame * 10 + x, y, kFrameColours[frame]);
            }
        }
    }
    // ASSERT_TRUE returns from this function only. The caller carries on after a failed save, with
    // the failure already reported.
    ASSERT_TRUE(strip.save(path));
}

// Remembers every background image it is given.
class RecordingControl : public CControlUI {
public:
    // Records first and then forwards, so the control still paints the image. A std::wstring is
    // built from the pointer, so it must not be null.
    void SetBkImage(LPCTSTR image) override {
        images.emplace_back(image);
        CControlUI::SetBkImage(image);
    }

    // The left edge of each source rectangle set, in order.
    std::vector<int> source_lefts() const {
        std::vector<int> lefts;
        for (const std::wstring& image : images) {
            // The marker is eight characters long, and stoi stops at the first comma:
            // "source='10,0,20,10'" gives 10. Images without a source are skipped, so the result
            // can be shorter than the list of images.
            const size_t at = image.find(L"source='");
            if (at != std::wstring::npos) {
                lefts.push_back(std::stoi(image.substr(at + 8)));
            }
        }
        return lefts;
    }

    // Public so that tests can clear it between phases and read the full descriptions, not just
    // the left edges.
    std::vector<std::wstring> images;
};

// A window with one 10 x 10 recording control at (0, 0) in a 40 x 40 client area.
class StripWindow {
public:
    StripWindow() : fast_(0.001) {
        // The order matters: the strip must be on disk and its directory made the resource path
        // before the control asks for "strip.png" by its bare name.
        write_strip(dir_.filePath("strip.png"));
        scope_ = std::make_unique<ResourcePathScope>(dir_.path().toStdWString());
        window_.open();
        window_.ShowWindow();
        auto* box = window_.find<CContainerUI>(L"box");
        control = new RecordingControl;
        control->SetFixedWidth(10);
        control->SetFixedHeight(10);
        control->SetBkImage(L"strip.png");
        box->Add(control);
        manager().UpdateLayout();
        // Drops the image set just above, so that the recording holds only what an action sets
        // later.
        control->images.clear();
    }

    CPaintManagerUI& manager() { return window_.GetPaintManager(); }
    // (5, 5) lies inside the 10 x 10 control. The leave position (30, 30) is outside it but still
    // within the 40 x 40 client area.
    void enter() { uitest::mouse_at(window_, QEvent::MouseMove, POINT{5, 5}); }
    void leave() { uitest::mouse_at(window_, QEvent::MouseMove, POINT{30, 30}); }
    QRgb shown() { return uitest::grab(window_).pixel(5, 5); }

    // Waits for `count` frames, then past a timer longer than the scaled frames to see that no more come.
    std::vector<int> played(size_t count) {
        // A timeout is reported without ending the test, and whatever was played is still
        // returned. The result is everything since the last clear, not cut to the count, so a
        // surplus frame fails the caller's comparison.
        EXPECT_TRUE(uitest::pump_until([&] { return control->source_lefts().size() >= count; }, 3000));
        EXPECT_TRUE(uitest::pump_past_timer(40));
        return control->source_lefts();
    }

    RecordingControl* control = nullptr;

private:
    // Members are destroyed in reverse order: the window goes first, then the resource path, the
    // timer scale and finally the directory with the strip. Keep the window last, since it is
    // opened and painted with the others in force.
    QTemporaryDir dir_;
    uitest::TimerScale fast_;
    std::unique_ptr<ResourcePathScope> scope_;
    SkinWindow window_{L"<Window size=\"40,40\"><VerticalLayout name=\"box\"/></Window>"};
};

}  // namespace

using ActionScriptTest = UiTest;

// The use of image strips on buttons: one group per strip, the enter strip and the leave strip
// bound to one control, each group stopping the other when it starts.
TEST_F(ActionScriptTest, MouseEnterPlaysTheStripFrameByFrameAndLeaveStartsTheOtherGroup) {
    StripWindow window;
    CPaintManagerUI& pm = window.manager();
    ASSERT_TRUE(pm.AddActionScriptGroup(L"enter", UIEVENT_MOUSEENTER, 0, 500, false, false, true));
    // A total of 135 in steps of 45 makes three steps, hence four frames. The left edge moves from
    // 0 to 30, which is 10 a step.
    ASSERT_TRUE(pm.AddPropertyAction(L"enter", L"bkimage", L"image.source", L"0,0,10,10", L"30,0,40,10", 45,
                                     135, 0, false, false, false));
    ASSERT_TRUE(pm.AddActionScriptGroup(L"leave", UIEVENT_MOUSELEAVE, 0, 500, false, false, true));
    // The two rectangles are swapped, so this strip runs backwards without using the reverse flag.
    ASSERT_TRUE(pm.AddPropertyAction(L"leave", L"bkimage", L"image.source", L"30,0,40,10", L"0,0,10,10", 45,
                                     135, 0, false, false, false));
    // One binding names several groups, separated by a bar. Each group answers its own event.
    window.control->SetAction(L"enter|leave");

    window.enter();
    // Checked before the test pumps the loop itself: the first frame comes with the mouse event,
    // not with the first timer step.
    ASSERT_EQ(window.control->source_lefts(), std::vector<int>{0}) << "the first frame shows at once";
    EXPECT_EQ(window.played(4), (std::vector<int>{0, 10, 20, 30}));
    // The control was given a bare file name. The action turns it into the keyed form so that it
    // can add the source.
    EXPECT_EQ(window.control->images.front(), L"file='strip.png' source='0,0,10,10'");
    EXPECT_EQ(window.shown(), kFrameColours[3]) << "the last frame stays";

    window.control->images.clear();
    window.leave();
    EXPECT_EQ(window.played(4), (std::vector<int>{30, 20, 10, 0}));
    EXPECT_EQ(window.shown(), kFrameColours[0]);
}

// The exclusive flag is set on the leave group, the one that starts, and not on the enter group
// that it stops. The second round clears the flag to show that both groups then run side by side.
TEST_F(ActionScriptTest, AnExclusiveGroupStopsTheOneStillPlaying) {
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        StripWindow window;
        CPaintManagerUI& pm = window.manager();
        // A long enter strip (a thousand steps) that is still playing when the mouse leaves.
        ASSERT_TRUE(pm.AddActionScriptGroup(L"enter", UIEVENT_MOUSEENTER));
        // 45000 / 45 is a thousand steps over a distance of 1000, one pixel a step. Most of these
        // rectangles lie outside the strip, which does not matter because only the descriptions
        // are compared.
        ASSERT_TRUE(pm.AddPropertyAction(L"enter", L"bkimage", L"image.source", L"0,0,10,10",
                                         L"1000,0,1010,10", 45, 45000));
        ASSERT_TRUE(pm.AddActionScriptGroup(L"leave", UIEVENT_MOUSELEAVE, 0, 0, false, false, exclusive));
        ASSERT_TRUE(
            pm.AddPropertyAction(L"leave", L"bkimage", L"image.source", L"0,0,10,10", L"10,0,20,10", 45, 45));
        window.control->SetAction(L"enter|leave");
        window.enter();
        // Three images are the first frame and two timer steps, so the enter strip is known to be
        // moving when the mouse leaves.
        ASSERT_TRUE(uitest::pump_until([&] { return window.control->images.size() >= 3; }, 3000));
        window.leave();
        const std::wstring left = L"file='strip.png' source='10,0,20,10'";
        if (exclusive) {
            ASSERT_TRUE(uitest::pump_until([&] { return window.control->GetBkImage().str() == left; }, 3000));
            const std::size_t shown = window.control->images.size();
            // Two of the enter strip's steps are due by then, had it played on.
            ASSERT_TRUE(uitest::pump_past_timer(2 * 45));
            // The count is what proves the stop. The enter strip's own tenth step would also read
            // '10,0,20,10', so the description alone could not tell the two groups apart.
            EXPECT_EQ(window.control->images.size(), shown) << "the enter strip stopped";
            EXPECT_EQ(window.control->GetBkImage().str(), left);
        } else {
            const std::size_t shown = window.control->images.size();
            // The leave strip has one step and so two frames at most. At least three more images
            // are awaited, and one of them must come from the enter strip.
            EXPECT_TRUE(uitest::pump_until([&] { return window.control->images.size() > shown + 2; }, 3000))
                << "the enter strip plays on";
        }
    }
}

TEST_F(ActionScriptTest, FlagsShapeTheFramesPlayed) {
    struct Case {
        const char* name;
        bool group_loop;
        bool group_reverse;
        int total;
        bool loop;
        bool reverse;
        bool restore;
        std::vector<int> frames;  // the first frames played, all of them when nothing loops
    };
    // Reversing both the action and the group cancels out. With a total of 100 only two whole
    // steps of 45 fit, so the distance of 30 is split into 15 a step. A total of 0 goes straight
    // to the end frame, and restoring adds the starting frame after the last one. The looping rows
    // expect two full rounds and the start of a third.
    const Case cases[] = {
        {"plain", false, false, 135, false, false, false, {0, 10, 20, 30}},
        {"reversed action", false, false, 135, false, true, false, {30, 20, 10, 0}},
        {"reversed group", false, true, 135, false, false, false, {30, 20, 10, 0}},
        {"both reversed", false, true, 135, false, true, false, {0, 10, 20, 30}},
        {"restored", false, false, 135, false, false, true, {0, 10, 20, 30, 0}},
        {"partial last step", false, false, 100, false, false, false, {0, 15, 30}},
        {"no steps", false, false, 0, false, false, false, {30}},
        {"looping action", false, false, 135, true, false, false, {0, 10, 20, 30, 0, 10, 20, 30, 0}},
        {"looping group", true, false, 135, false, false, false, {0, 10, 20, 30, 0, 10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripWindow window;
        CPaintManagerUI& pm = window.manager();
        ASSERT_TRUE(
            pm.AddActionScriptGroup(L"strip", UIEVENT_MOUSEENTER, 0, 20, c.group_loop, c.group_reverse));
        ASSERT_TRUE(pm.AddPropertyAction(L"strip", L"bkimage", L"image.source", L"0,0,10,10", L"30,0,40,10",
                                         45, c.total, 0, c.loop, c.reverse, c.restore));
        window.control->SetAction(L"strip");
        window.enter();
        std::vector<int> frames = window.played(c.frames.size());
        // A loop goes on while the test waits, so surplus frames are cut off. The minimum keeps
        // resize from padding a short recording with zeros, which could pass for the frame at 0.
        if (c.loop || c.group_loop) {
            frames.resize(std::min(frames.size(), c.frames.size()));
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(ActionScriptTest, DelaysHoldTheFirstFrameBack) {
    // Each round sets only one of the two delays, so either must be enough to hold the strip back.
    for (const auto& [group_delay, action_delay] : {std::pair{100, 0}, std::pair{0, 100}}) {
        StripWindow window;
        CPaintManagerUI& pm = window.manager();
        ASSERT_TRUE(pm.AddActionScriptGroup(L"strip", UIEVENT_MOUSEENTER, group_delay));
        ASSERT_TRUE(pm.AddPropertyAction(L"strip", L"bkimage", L"image.source", L"0,0,10,10", L"30,0,40,10",
                                         45, 135, action_delay));
        window.control->SetAction(L"strip");
        window.enter();
        // Without a delay the first frame would already be recorded here, as the mouse event
        // itself sets it.
        EXPECT_TRUE(window.control->images.empty());
        EXPECT_EQ(window.played(4), (std::vector<int>{0, 10, 20, 30}));
    }
}

TEST_F(ActionScriptTest, TheSourceIsSetInTheImageDescriptionKeepingItsOtherKeys) {
    // The new source goes to the end and replaces an existing one instead of standing beside it.
    // In the last row the file name contains an apostrophe, so its double quotes must be kept.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"strip.png", L"file='strip.png' source='0,0,10,10'"},
        {L"file='strip.png' corner='1,1,1,1' source='10,0,20,10' fade='200'",
         L"file='strip.png' corner='1,1,1,1' fade='200' source='0,0,10,10'"},
        {L"file=\"it's.png\"", L"file=\"it's.png\" source='0,0,10,10'"},
    };
    for (const auto& [before, after] : cases) {
        StripWindow window;
        CPaintManagerUI& pm = window.manager();
        ASSERT_TRUE(pm.AddActionScriptGroup(L"strip", UIEVENT_MOUSEENTER));
        ASSERT_TRUE(pm.AddPropertyAction(L"strip", L"bkimage", L"image.source", L"0,0,10,10", L"30,0,40,10",
                                         45, 135));
        window.control->SetAction(L"strip");
        // The image is set after the binding, yet the played frame carries its keys, so the
        // description is not fixed when SetAction is called.
        window.control->SetBkImage(before);
        window.control->images.clear();
        window.enter();
        // Fatal on purpose, because front() on an empty vector is undefined.
        ASSERT_FALSE(window.control->images.empty());
        EXPECT_EQ(window.control->images.front(), after);
    }
}

TEST_F(ActionScriptTest, BindingsPickTheirGroupsAndEvents) {
    StripWindow window;
    CPaintManagerUI& pm = window.manager();
    ASSERT_TRUE(pm.AddActionScriptGroup(L"strip", UIEVENT_MOUSELEAVE));
    ASSERT_TRUE(
        pm.AddPropertyAction(L"strip", L"bkimage", L"image.source", L"0,0,10,10", L"30,0,40,10", 45, 135));
    // The same group name with another event and a shorter strip: the event that starts it and the
    // two frames 0 and 10 show which manager's group was picked.
    CPaintManagerUI other;
    ASSERT_TRUE(other.AddActionScriptGroup(L"strip", UIEVENT_MOUSEENTER));
    ASSERT_TRUE(
        other.AddPropertyAction(L"strip", L"bkimage", L"image.source", L"0,0,10,10", L"10,0,20,10", 45, 45));

    // Empty parts and unknown names are passed over, and the valid name between them still binds.
    window.control->SetAction(L"|missing|strip|");
    window.enter();
    EXPECT_TRUE(window.control->images.empty()) << "the own manager's group plays on leave only";
    window.leave();
    EXPECT_EQ(window.played(4), (std::vector<int>{0, 10, 20, 30}));

    window.control->images.clear();
    window.control->SetAction(L"strip", &other);
    window.enter();
    EXPECT_EQ(window.played(2), (std::vector<int>{0, 10})) << "the groups of the manager given";

    window.control->images.clear();
    window.control->SetAction(L"");
    window.leave();
    window.enter();
    // No frame is expected, so there is no condition to wait for. A timer longer than the scaled
    // frames is let run out instead.
    ASSERT_TRUE(uitest::pump_past_timer(40));
    EXPECT_TRUE(window.control->images.empty());

    // A group added again starts without actions.
    ASSERT_TRUE(pm.AddActionScriptGroup(L"strip", UIEVENT_MOUSEENTER));
    window.control->SetAction(L"strip");
    // The mouse is still over the control from the step before, so it has to leave before it can
    // enter again.
    window.leave();
    window.enter();
    ASSERT_TRUE(uitest::pump_past_timer(40));
    EXPECT_TRUE(window.control->images.empty());
}

TEST_F(ActionScriptTest, BadGroupsAndActionsAreRefused) {
    CPaintManagerUI pm;
    EXPECT_FALSE(pm.AddActionScriptGroup(L"g", UIEVENT_TIMER));
    EXPECT_FALSE(pm.AddActionScriptGroup(L"g", UIEVENT_MOUSEENTER, -1));
    EXPECT_FALSE(pm.AddActionScriptGroup(L"g", UIEVENT_MOUSEENTER, 0, -1));
    EXPECT_FALSE(pm.AddActionScriptGroup(nullptr, UIEVENT_MOUSEENTER));
    // From here the group exists, so the refusals below come from the action's own arguments.
    ASSERT_TRUE(pm.AddActionScriptGroup(L"g", UIEVENT_MOUSEENTER));

    struct Case {
        const wchar_t* group;
        const wchar_t* property;
        const wchar_t* attribute;
        int step;
        int total;
        int delay;
    };
    // Each row departs from an accepted call in a single field, so a refusal points at that field.
    const Case refused[] = {
        {L"missing", L"bkimage", L"image.source", 45, 135, 0}, {L"g", L"text", L"image.source", 45, 135, 0},
        {L"g", L"bkimage", L"image.dest", 45, 135, 0},         {L"g", L"bkimage", L"image.source", 0, 135, 0},
        {L"g", L"bkimage", L"image.source", -45, 135, 0},      {L"g", L"bkimage", L"image.source", 45, -1, 0},
        {L"g", L"bkimage", L"image.source", 45, 135, -1},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(pm.AddPropertyAction(c.group, c.property, c.attribute, L"0,0,1,1", L"1,0,2,1", c.step,
                                          c.total, c.delay));
    }
    // A step of 0 is accepted when the total is 0 as well, whereas the row above with step 0 and
    // total 135 is refused.
    EXPECT_TRUE(pm.AddPropertyAction(L"g", L"bkimage", L"image.source", L"0,0,1,1", L"1,0,2,1", 0, 0));
}
