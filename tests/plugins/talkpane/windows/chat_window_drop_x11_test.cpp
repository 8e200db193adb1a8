// Drops on the shown chat window from another program, through the windowing system: a drag source
// of our own (tests/support/peers/drag_source) starts a real XDND drag on a private X server,
// xdotool moves the pointer from it onto the chat window and lets go there. The chat window runs
// through the real bridge against the loopback service and its file server.
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <list>
#include <string>
#include <uitest/child_program.h>
#include <vector>

#include "interface/talkpane_interface.h"
#include "offline_files_fixture.h"
#include "talkpane/chat_controls.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "test_folders.h"

namespace {

using namespace talkpane_bridge;
namespace fs = std::filesystem;

constexpr const wchar_t* kGroup = L"30001";
// Generous: the machine that runs the suite runs several test programs at once on few cores.
constexpr int kPatienceMs = 60000;
// The drag source's window (drag_source_main.cpp) and how far left of the chat window it sits.
constexpr int kSourceWidth = 160;
constexpr int kSourceHeight = 80;
constexpr int kSourceGap = 40;

// The drag events Qt delivers to a widget, seen before the widget's own filters take them.
class drag_events_seen : public QObject {
public:
    explicit drag_events_seen(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~drag_events_seen() override { widget_->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
        return false;
    }

private:
    QWidget* widget_;
};

// Runs xdotool with `arguments` to its end while this process keeps serving its windows.
::testing::AssertionResult xdotool(const std::vector<std::string>& arguments) {
    uitest::ChildProgram program("xdotool", arguments);
    if (!program.started())
        return ::testing::AssertionFailure() << "xdotool is installed by scripts/install-deps.sh";
    if (!program.wait(kPatienceMs)) return ::testing::AssertionFailure() << "xdotool did not end";
    return ::testing::AssertionSuccess();
}

class DropOnTheShownChatWindow : public OfflineFilesThroughBridge {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        OfflineFilesThroughBridge::SetUp();
    }
    void TearDown() override {
        source_.reset();
        frame_.reset();
        OfflineFilesThroughBridge::TearDown();
    }

    // Opens the group's conversation in the shown chat window and returns the screen point, in
    // the middle of its message view, where drags are let go.
    QPoint shown_drop_point() {
        add_tribe(30001, L"项目组");
        frame_ = open(qel::e_tribe_chat, kGroup);
        if (!frame_) return {};
        QWidget* widget = window_chat_main::instance().GetWidget();
        EXPECT_TRUE(uitest::pump_until(
            [&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, kPatienceMs));
        window_chat_main::instance().WindowImplBase::GetPaintManager().UpdateLayout();
        const UiLib::RECT& view = frame_->GetBubbleView()->GetPos();
        return widget->mapToGlobal(QPoint(view.left + 40, (view.top + view.bottom) / 2));
    }

    // A left-button drag out of a drag source carrying `carried` (its command-line items), across
    // to `to`, let go there once the chat window saw the drag over it. Returns how the source
    // said the drag ended: "dropped" or "refused". The source runs on to the end of the test:
    // the chat window reads the dropped data from it after the drop.
    std::string drag_to(const QPoint& to, const std::vector<std::string>& carried) {
        QWidget* widget = window_chat_main::instance().GetWidget();
        const QPoint left_top = widget->mapToGlobal(QPoint(0, 0));
        if (left_top.x() < kSourceWidth + kSourceGap) {
            ADD_FAILURE() << "no room for the drag source left of the chat window";
            return "no room";
        }
        const QPoint source_at(left_top.x() - kSourceWidth - kSourceGap, to.y() - kSourceHeight / 2);
        std::vector<std::string> arguments{std::to_string(source_at.x()), std::to_string(source_at.y())};
        arguments.insert(arguments.end(), carried.begin(), carried.end());
        source_ = std::make_unique<uitest::ChildProgram>(test_folders::test_bin("/drag-source"), arguments);
        if (!source_->started()) return "not started";

        // The press starts the drag once the source's window is on the screen.
        const QPoint from = source_at + QPoint(kSourceWidth / 2, kSourceHeight / 2);
        EXPECT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^drag source$"}));
        EXPECT_TRUE(
            xdotool({"mousemove", std::to_string(from.x()), std::to_string(from.y()), "mousedown", "1"}));
        if (!uitest::pump_until([&] { return source_said("dragging"); }, kPatienceMs)) return "no drag";

        // Moves in steps with short pauses, so that the source sends the target its positions and
        // hears its answers on the way.
        drag_events_seen seen(widget);
        std::vector<std::string> moves;
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
            const QPoint at = from + (to - from) * step / kSteps;
            moves.insert(moves.end(),
                         {"mousemove", std::to_string(at.x()), std::to_string(at.y()), "sleep", "0.05"});
        }
        EXPECT_TRUE(xdotool(moves));
        // Let go only once the chat window answered the drag over it: the source drops only where a
        // target has said it takes the drag.
        EXPECT_TRUE(uitest::pump_until([&] { return seen.count > 0; }, kPatienceMs))
            << "no drag reached the window";
        EXPECT_TRUE(xdotool({"mouseup", "1"}));
        std::string outcome = "not ended";
        EXPECT_TRUE(uitest::pump_until(
            [&] {
                for (const char* said : {"dropped", "refused"})
                    if (source_said(said)) outcome = said;
                return outcome != "not ended";
            },
            kPatienceMs));
        return outcome;
    }

    // Whether the drag source printed the line.
    bool source_said(const std::string& line) {
        return source_->output().find(line + "\n") != std::string::npos;
    }

    std::unique_ptr<uitest::ChildProgram> source_;
    std::shared_ptr<frame_chat> frame_;
};

TEST_F(DropOnTheShownChatWindow, APictureAndAPdfPutThePictureInTheInputBoxAndSendThePdf) {
    const QPoint to = shown_drop_point();
    ASSERT_NE(frame_, nullptr);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const fs::path picture = folder_ / "shot.png";
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    const std::string pdf = "%PDF-1.4\n" + pattern(5000, 4);
    const fs::path document = write("report.pdf", pdf);
    const size_t before = received_chats(bridge().lc).size();
    event_watch drags(get_event_center(), {events::EVT_DRAG_OVER, events::EVT_DROP_FILES});

    EXPECT_EQ(drag_to(to, {picture.string(), document.string()}), "dropped");
    ASSERT_TRUE(uitest::pump_until([&] { return drags.count(events::EVT_DROP_FILES) == 1; }, kPatienceMs));
    EXPECT_GE(drags.count(events::EVT_DRAG_OVER), 1);
    const auto dropped = drags.payloads<std::list<std::wstring>>(events::EVT_DROP_FILES);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped.front(), (std::list<std::wstring>{picture.wstring(), document.wstring()}));

    EXPECT_EQ(frame_->GetInputEdit()->GetObjectCount(), 1) << "the picture waits in the input box";
    ASSERT_TRUE(
        uitest::pump_until([&] { return received_chats(bridge().lc).size() == before + 1; }, kPatienceMs));
    proto::OfflineFileMessage body;
    ASSERT_TRUE(body.ParseFromString(received_chats(bridge().lc).back().payload().content()));
    EXPECT_EQ(body.file_name(), "report.pdf");
    EXPECT_EQ(body.file_md5(), peers::loopback::md5_hex(pdf));
}

TEST_F(DropOnTheShownChatWindow, DraggedTextIsRefusedWithoutDragOrDropEvents) {
    const QPoint to = shown_drop_point();
    ASSERT_NE(frame_, nullptr);
    // Posted once the drag ended, it arrives after every event the drag raised.
    constexpr uint32_t kAfterTheDrag = 0x7fff0001;
    event_watch drags(get_event_center(), {events::EVT_DRAG_OVER, events::EVT_DROP_FILES, kAfterTheDrag});

    EXPECT_EQ(drag_to(to, {"--text", "just words"}), "refused");
    ASSERT_TRUE(get_event_center().PostEvent(kAfterTheDrag));
    ASSERT_TRUE(uitest::pump_until([&] { return drags.count(kAfterTheDrag) == 1; }, kPatienceMs));
    EXPECT_EQ(drags.count(events::EVT_DRAG_OVER), 0);
    EXPECT_EQ(drags.count(events::EVT_DROP_FILES), 0);
    EXPECT_EQ(frame_->GetInputEdit()->GetObjectCount(), 0);
}

}  // namespace
