// Files dragged onto a widget with the drop target: local files are announced with their point
// and the list of paths; text is refused and raises nothing; a drop waits while a file dialog is
// open.
#include "talkpane/drop_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "event_watch.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"

namespace {

using namespace qel::talkpane;

class DropTarget : public ::testing::Test {
protected:
    void SetUp() override {
        // The toolkit's UI thread owns the application the widget needs.
        UiLib::Dispatcher::GetMainThreadId();
        widget_ = std::make_unique<QWidget>();
        widget_->resize(300, 200);
        install_drop_target(widget_.get());
    }
    // Enters, moves and drops the data at (40, 30); whether the drop was accepted.
    bool drag_and_drop(const QMimeData& data) {
        const QPointF at(40, 30);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget_.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget_.get(), &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<QWidget> widget_;
    event_watch watch_{get_event_center(),
                       {events::EVT_DROP_FILES, events::EVT_DRAG_OVER, events::EVT_DRAG_LEAVE}};
};

TEST_F(DropTarget, LocalFilesAreAnnouncedWithTheirPointAndPaths) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a picture.png"), QUrl::fromLocalFile("/tmp/报告.pdf")});
    EXPECT_TRUE(drag_and_drop(files));
    ASSERT_TRUE(uitest::pump_until([&] { return watch_.count(events::EVT_DROP_FILES) == 1; }));
    EXPECT_EQ(watch_.count(events::EVT_DRAG_OVER), 1);
    for (const auto& seen : watch_.seen()) {
        EXPECT_EQ(seen.wParam, 40u);
        EXPECT_EQ(seen.lParam, 30);
    }
    const auto dropped = watch_.payloads<std::list<std::wstring>>(events::EVT_DROP_FILES);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::list<std::wstring>{L"/tmp/a picture.png", L"/tmp/报告.pdf"}));
}

TEST_F(DropTarget, TextAndDropsDuringAFileDialogRaiseNothing) {
    QMimeData text;
    text.setText("just words");
    EXPECT_FALSE(drag_and_drop(text));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.invalid/x.pdf")});
    EXPECT_FALSE(drag_and_drop(remote));
    set_file_dialog_open(true);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf")});
    EXPECT_FALSE(drag_and_drop(files));
    set_file_dialog_open(false);
    // What a drag raises is posted: everything posted before this marker has been delivered.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(watch_.seen().empty()) << "no 38 and no 39";
}

}  // namespace
