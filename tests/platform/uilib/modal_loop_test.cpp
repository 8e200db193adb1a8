#include <QEventLoop>
#include <atomic>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/modal_loop.h>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using ModalLoopTest = UiTest;

// What Qt's dialogs do inside RunQtDialog stands in here as a nested loop that ends once a worker's
// hand-off ran in it.
TEST_F(ModalLoopTest, AQtDialogRunIsAModalLoopWhoseHandOffsRunAndWhoseReleasesWaitForItsEnd) {
    bool running_inside = false;
    bool handed_off = false;
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::thread worker;
    RunQtDialog([&] {
        running_inside = ModalLoop::Running();
        ReleaseAfterModalLoops(std::shared_ptr<void>(new int(0), [released](void* held) {
            delete static_cast<int*>(held);
            *released = true;
        }));
        QEventLoop loop;
        worker = std::thread([&] { handed_off = Dispatcher::Invoke([&] { loop.quit(); }); });
        loop.exec();
    });
    worker.join();
    EXPECT_TRUE(running_inside);
    EXPECT_TRUE(handed_off);
    EXPECT_FALSE(ModalLoop::Running());
    EXPECT_FALSE(*released) << "released before the code that ran the dialog went back to the loop";
    EXPECT_TRUE(uitest::pump_until([&] { return released->load(); }));
}
