// The head-image editor in its modal window, driven inside the loop: the picture's minimum size,
// OK without a picture, rotation re-centring the box and turning the previews, and OK saving the
// 256 x 256 PNG, uploading it to the loopback file server and setting the avatar at the service.
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <filesystem>
#include <peers/loopback/file_server.h>
#include <peers/loopback/http_peer.h>
#include <uilib/dispatcher.h>
#include <uilib/log.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "picker_fixture.h"
#include "popkit/head_edit_controls.h"
#include "popkit/window_head_edit.h"
#include "temp_folder.h"

namespace {

using popkit_test::PickerTest;
using qel::popkit::window_head_edit;
namespace fs = std::filesystem;

const bool kHeadEditRealFacades = (PickerTest::use_real_facades(), true);

class HeadEditor : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        set_path(qel::kx::path_account_visualize, folder_.wide(""));
        window_head_edit::set_file_chooser([this] { return chosen_; });
    }
    void TearDown() override {
        window_head_edit::set_file_chooser({});
        PickerTest::TearDown();
    }
    // A picture of `width` x `height`: red on the left half, blue on the right.
    std::wstring picture(const std::string& name, int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
        const std::string path = folder_ / name;
        image.save(QString::fromStdString(path), "PNG");
        return widen(path);
    }
    // Runs the editor modally; `act` runs inside its loop with the open window. Its close code.
    int run(const std::function<void(window_head_edit&)>& act) {
        UiLib::Dispatcher::Post([act] {
            window_head_edit* shown = window_head_edit::current();
            ASSERT_NE(shown, nullptr);
            popkit_test::close_when_left net(shown->GetHWND());
            shown->UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
            act(*shown);
        });
        return window_head_edit::instance().show_modal(nullptr);
    }
    // Clicks `name` and lets the posted work of the click run.
    static void click(window_head_edit& window, const wchar_t* name) {
        window.UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
        ASSERT_TRUE(uitest::click(window, window.UiLib::WindowImplBase::GetPaintManager(), name)) << name;
        ASSERT_TRUE(uitest::pump_posted());
        window.UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
    }
    static int page(window_head_edit& window) {
        return dynamic_cast<UiLib::CTabLayoutUI*>(window.UiLib::WindowImplBase::GetPaintManager().FindControl(L"layout_tab"))->GetCurSel();
    }
    static qel::popkit::CImageViewUI* view(window_head_edit& window) {
        return dynamic_cast<qel::popkit::CImageViewUI*>(window.UiLib::WindowImplBase::GetPaintManager().FindControl(L"head_editer"));
    }
    static QImage preview(window_head_edit& window) {
        return dynamic_cast<qel::popkit::CImageHeadUI*>(window.UiLib::WindowImplBase::GetPaintManager().FindControl(L"head_100x100"))->image();
    }

    TempFolder folder_;
    std::wstring chosen_;
};

TEST_F(HeadEditor, OkBeforeAPictureClosesWithTwoAndSavesNothing) {
    // The click closes the window: nothing of it is touched after.
    EXPECT_EQ(run([](window_head_edit& window) {
                  EXPECT_TRUE(uitest::click(window, window.UiLib::WindowImplBase::GetPaintManager(), L"btn_ok"));
              }),
              2);
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(HeadEditor, PicturesBelowOneHundredAreRefused) {
    std::vector<std::wstring> lines;
    UiLib::SetLogSink([&lines](const std::wstring& line) { lines.push_back(line); });
    const struct {
        int width, height, page;
    } cases[] = {{100, 99, 0}, {99, 100, 0}, {100, 100, 1}};
    for (const auto& c : cases) {
        chosen_ = picture("p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png", c.width, c.height);
        lines.clear();
        int shown_page = -1;
        bool reselect = false;
        run([&](window_head_edit& window) {
            click(window, L"btn_sel_image");
            shown_page = page(window);
            reselect = window.UiLib::WindowImplBase::GetPaintManager().FindControl(L"btn_reselect_image")->IsVisible();
            window.Close(2);
        });
        EXPECT_EQ(shown_page, c.page) << c.width << "x" << c.height;
        EXPECT_EQ(reselect, c.page == 1);
        const bool refused = std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
            return line.find(L"图片尺寸不能小于 100×100") != std::wstring::npos;
        });
        EXPECT_EQ(refused, c.page == 0);
    }
    UiLib::SetLogSink({});
}

TEST_F(HeadEditor, RotatingRecentresTheBoxAndTurnsThePreviews) {
    chosen_ = picture("wide.png", 400, 200);
    qel::popkit::crop_box before, after;
    QColor left_before, top_after;
    run([&](window_head_edit& window) {
        click(window, L"btn_sel_image");
        uitest::grab(window);
        qel::popkit::CImageViewUI* image = view(window);
        ASSERT_NE(image, nullptr);
        before = image->crop_box_control()->box();
        const qel::popkit::crop_rect fitted = image->fitted();
        EXPECT_EQ(before.side, std::min(fitted.width, fitted.height) - 20);
        EXPECT_EQ(before.x, fitted.left + (fitted.width - before.side) / 2);
        left_before = preview(window).pixelColor(0, preview(window).height() / 2);
        click(window, L"btn_rotate_right");
        after = image->crop_box_control()->box();
        const qel::popkit::crop_rect turned = image->fitted();
        EXPECT_EQ(after.side, std::min(turned.width, turned.height) - 20);
        EXPECT_EQ(after.y, turned.top + (turned.height - after.side) / 2);
        top_after = preview(window).pixelColor(preview(window).width() / 2, 0);
        window.Close(2);
    });
    EXPECT_EQ(left_before, QColor(Qt::red));
    EXPECT_EQ(top_after, QColor(Qt::red)) << "turned right, the left half is on top";
    EXPECT_NE(before, after);
}

TEST_F(HeadEditor, OkSavesUploadsAndSetsTheAvatar) {
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::file_server files(peer);
    auto* configuration = bridge_test::SignedIn().bridge.manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op");
    ASSERT_NE(configuration, nullptr);
    configuration->set_string(L"DEFAULT", L"pc_custom_face_url", widen(files.picture_upload_url()).c_str());
    chosen_ = picture("face.png", 300, 300);
    const size_t avatars = user_service_calls().calls_of("editAvatar").size();
    const int result = run([](window_head_edit& window) {
        click(window, L"btn_sel_image");
        uitest::grab(window);
        window.UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
        const UiLib::HWND handle = window.GetHWND();
        ASSERT_TRUE(uitest::click(window, window.UiLib::WindowImplBase::GetPaintManager(), L"btn_ok"));
        // The upload's answer closes (and deletes) the window: nothing of it is touched after.
        EXPECT_TRUE(uitest::pump_until([handle] { return !UiLib::IsWindow(handle); }, 10000));
    });
    EXPECT_EQ(result, 1);
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        if (entry.path().filename().string().find("_a.png") != std::string::npos) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = saved.front().filename().string();
    EXPECT_TRUE(QRegularExpression(QString("^%1_\\d{14}_a\\.png$").arg(bridge_test::kUserId))
                    .match(QString::fromStdString(name))
                    .hasMatch())
        << name;
    const QImage written(QString::fromStdString(saved.front().string()), "PNG");
    EXPECT_EQ(written.size(), QSize(256, 256));
    bool with_fields = false;
    for (const auto& request : peer.requests())
        with_fields = with_fields ||
                      (request.header("index") == "a.png" && request.header("token") == name.substr(6, 14));
    EXPECT_TRUE(with_fields) << "token and index sent";
    EXPECT_TRUE(uitest::pump_until([&] { return user_service_calls().calls_of("editAvatar").size() > avatars; }));
}

TEST_F(HeadEditor, AnOlderUploadsAnswerChangesNothing) {
    chosen_ = picture("face2.png", 200, 200);
    bool still_open = false;
    run([&](window_head_edit& window) {
        click(window, L"btn_sel_image");
        window.upload_finished(window.upload_session() + 12345, 0, L"http://127.0.0.1/x.png", L"/tmp/x.png");
        still_open = window_head_edit::current() == &window && UiLib::IsWindow(window.GetHWND());
        window.Close(2);
    });
    EXPECT_TRUE(still_open);
}

// The editor left open for the user's own face, then asked for a group's: that use starts over
// at the picking page, without the picture chosen for the first.
TEST_F(HeadEditor, AUseOfTheOpenEditorStartsOver) {
    chosen_ = picture("own.png", 200, 200);
    window_head_edit::instance().show(nullptr);
    window_head_edit* open = window_head_edit::current();
    ASSERT_NE(open, nullptr);
    const UiLib::HWND handle = open->GetHWND();
    // No ASSERT until the modal use below: its posted work closes the window on every path.
    click(*open, L"btn_sel_image");
    EXPECT_EQ(page(*open), 1);
    int start_page = -1;
    bool reselect = true;
    UiLib::Dispatcher::Post([&] {
        window_head_edit* shown = window_head_edit::current();
        ASSERT_NE(shown, nullptr);
        popkit_test::close_when_left net(shown->GetHWND());
        start_page = page(*shown);
        reselect = shown->UiLib::WindowImplBase::GetPaintManager().FindControl(L"btn_reselect_image")->IsVisible();
    });
    EXPECT_FALSE(window_head_edit::instance().edit_for_group(handle, L"7", nullptr, nullptr));
    EXPECT_EQ(start_page, 0);
    EXPECT_FALSE(reselect);
}

}  // namespace
