/*
 * Runs the viewer plug-in with host_ as its host and gives the tests helpers to open a picture,
 * look into the window and send it mouse input. SetUp loads the stores, then creates and registers
 * the plug-in; viewer() gets its interface through the host. TearDown takes all this down again,
 * window first. Without a window the lookups give null or a zero size, while wheel and drag need
 * one open.
 */
#include "picview_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <uitest/ui_driver.h>

#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "test_folders.h"

namespace {

using plugin_module = qel::kx::single_module_object<qel::picview::dll_object>;

}  // namespace

void PicviewTest::SetUp() {
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    // A fixed screen keeps sizes and positions independent of the machine that runs the tests.
    UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, work_area);
    stores_ = std::make_unique<module_set>(host_, folder_.path().string(), true);
    ASSERT_TRUE(stores_->loaded());
    plugin_ = dynamic_cast<qel::picview::dll_object*>(plugin_module::create());
    ASSERT_NE(plugin_, nullptr);
    // viewer() finds the plug-in through this entry.
    host_.modules[qel::kx::module_ids::picview] = plugin_;
    qel::kx::regist_info info;
    info.main = &host_;
    info.module = static_cast<qel::kx::idll*>(plugin_);
    qel::kx::regist_out out;
    ASSERT_TRUE(plugin_->on_regist(&info, &out));
}

// gtest calls this even after a failed ASSERT in SetUp, so viewer and window are checked first.
// The window has to be gone before its plug-in, and host_ drops its pointer before destroy() would
// make it stale.
void PicviewTest::TearDown() {
    if (viewer_) viewer_->release();
    if (auto* open = window(); open && UiLib::IsWindow(open->GetHWND())) {
        open->Close(1);
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(open->GetHWND()); }, 2000));
    }
    host_.modules.erase(qel::kx::module_ids::picview);
    plugin_module::destroy();
    log_interface::instance()->detach();
    stores_.reset();
    UiLib::ClearScreenGeometry();
}

// A failed query leaves viewer_ null, so the next call asks again.
qel::picview::picview_interface* PicviewTest::viewer() {
    if (!viewer_) {
        void* out = nullptr;
        if (host_.query_interface_ex(&out, qel::kx::module_ids::picview,
                                     qel::picview::picview_interface::interface_name))
            viewer_ = static_cast<qel::picview::picview_interface*>(out);
    }
    return viewer_;
}

bool PicviewTest::open_and_wait(const QString& path) {
    if (!viewer() || !viewer()->open_chat_image(path.toStdWString().c_str(), {}, L"", L"m1", 1, 0, 0, 0, 0))
        return false;
    // image_ctrl() is looked up anew in each round, so a window that appears late is still found.
    return uitest::pump_until([&] { return image_ctrl() && image_ctrl()->is_loaded(); }, 10000);
}

qel::picview::window_picview* PicviewTest::window() {
    return qel::picview::window_picview::current();
}

qel::picview::CImageCtrlUI* PicviewTest::image_ctrl() {
    return window() ? window()->image_ctrl() : nullptr;
}

UiLib::CControlUI* PicviewTest::find(const wchar_t* name) {
    return window() ? window()->GetPaintManager().FindControl(name) : nullptr;
}

UiLib::SIZE PicviewTest::client_size() {
    QWidget* widget = window() ? window()->GetWidget() : nullptr;
    return widget ? UiLib::SIZE{widget->width(), widget->height()} : UiLib::SIZE{};
}

void PicviewTest::wheel(int delta) {
    QWidget* widget = window()->GetWidget();
    const QPointF at(widget->width() / 2.0, widget->height() / 3.0);
    // delta is the vertical angle, 120 for one notch of a common wheel. sendEvent delivers before
    // it returns.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

void PicviewTest::drag(UiLib::POINT from, UiLib::POINT to) {
    QWidget* widget = window()->GetWidget();
    uitest::mouse_at(*window(), QEvent::MouseMove, from);
    uitest::mouse_at(*window(), QEvent::MouseButtonPress, from);
    // The move keeps the client point relative to where the window is now.
    const QPointF at(to.x, to.y);
    // LeftButton is passed as held; without it the move would be a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    uitest::mouse_at(*window(), QEvent::MouseButtonRelease, to);
}
