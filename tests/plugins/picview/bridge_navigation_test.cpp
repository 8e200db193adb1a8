// The viewer over the real bridge, SDK and global data and the chat plug-in's own module
// (talkpane.dll of the install tree) against the loopback service, which holds a conversation of
// 120 pictures (message "p<n>" at n seconds, one picture each) and serves the pictures over HTTP;
// a 121st names a picture the server does not have. The conversation is synced into the SDK's
// store first, so the image history comes from the SDK as it does in the client. The viewer's
// image-history requests pass a recording facade on their way to the real one.
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/MsgPayload.pb.h>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uitest/ui_driver.h>

#include "bridge_sign_in.h"
#include "framework/received_names.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/picview_interface.h"
#include "interface/url_file_event.h"
#include "module_stand_ins.h"
#include "parlo/types/message.h"
#include "parlo_message_convert/message_utils.h"
#include "picture_files.h"
#include "picview/dll_object.h"
#include "picview/image_container.h"
#include "picview/image_ctrl.h"
#include "picview/image_records.h"
#include "picview/window_picview.h"
#include "self_run_ends.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

namespace ev = qel::kx::events;
using plugin_module = qel::kx::single_module_object<qel::picview::dll_object>;
using stand_ins::image_request;

constexpr uint32_t kPeer = 20041;
constexpr int kPictures = 120;
constexpr int kMissing = kPictures + 1;

uint64_t time_of(int n) {
    return static_cast<uint64_t>(n) * 1'000'000;
}

std::string path_of(int n) {
    char path[32];
    std::snprintf(path, sizeof path, "/pic/pic_%03d.png", n);
    return path;
}

QColor colour(int n) {
    return QColor::fromHsv((n * 29) % 360, 180, 220);
}

std::string png_of(int n) {
    QImage image(60 + n, 40, QImage::Format_RGB32);
    image.fill(colour(n));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Message "p<n>" from the peer at n seconds with one picture of `url`.
proto::MessageListItem picture_message(int n, const std::string& url) {
    proto::MsgPayload payload;
    payload.set_msg_id("p" + std::to_string(n));
    payload.mutable_from()->set_id(kPeer);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(bridge_test::kUserId);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(std::wstring(url.begin(), url.end()), 60 + n, 40);
    std::string body;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(body, rich);
    payload.set_content(body);
    return loopback::message_list_item(time_of(n), payload);
}

// The viewer's and the chat plug-in's modules leave, and the bridge's place in the host is given
// back, before the bridge and the global data go.
class viewer_leaves : public ::testing::Environment {
public:
    explicit viewer_leaves(std::function<void()> leave) : leave_(std::move(leave)) {}
    void TearDown() override { leave_(); }

private:
    std::function<void()> leave_;
};

class ViewerThroughTheBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (plugin_) return;
        UiLib::Dispatcher::GetMainThreadId();
        auto& signed_in = bridge_test::SignedIn();
        ASSERT_TRUE(signed_in.signedIn);
        auto& host = signed_in.bridge.host();

        pictures_ = new peers::loopback::http_peer;
        ASSERT_NE(pictures_->start(), 0);
        pictures_->keep_records(true);
        std::vector<proto::MessageListItem> conversation;
        for (int n = 1; n <= kPictures; ++n) {
            pictures_->script(path_of(n), {200, {{"Content-Type", "image/png"}}, png_of(n)});
            conversation.push_back(picture_message(n, pictures_->url(path_of(n))));
        }
        conversation.push_back(picture_message(kMissing, pictures_->url(path_of(kMissing))));
        signed_in.lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation));

        void* found = nullptr;
        if (!host.query_interface(&found, qel::kx::module_ids::httpwrap))
            ASSERT_NE(host.load_dist_module("httpwrap.dll", qel::kx::module_ids::httpwrap), nullptr);
        else
            static_cast<qel::kx::idll*>(found)->release();
        qel::kx::idll* chat = host.load_dist_module("talkpane.dll", qel::kx::module_ids::talkpane);
        ASSERT_NE(chat, nullptr);

        // The conversation into the SDK's store, as the chat window's history does.
        auto* im = signed_in.bridge.facade<qel::pub::IImIm>(L"IImIm");
        ASSERT_NE(im, nullptr);
        const uint32_t synced =
            im->GetMessageRecord(kPeer, 1, ~uint64_t{0}, kMissing, true, false, false, false);
        ASSERT_TRUE(signed_in.bridge.wait_for_completion(synced));

        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
        ASSERT_TRUE(host.query_interface(&found, qel::kx::module_ids::svcbridge));
        real_bridge_ = static_cast<qel::kx::idll*>(found);
        im_.forward_to = im;
        host.add_module(qel::kx::module_ids::svcbridge, &bridge_module_);

        plugin_ = dynamic_cast<qel::picview::dll_object*>(plugin_module::create());
        ASSERT_NE(plugin_, nullptr);
        host.add_module(qel::kx::module_ids::picview, plugin_);
        qel::kx::regist_info info;
        info.main = &host;
        info.module = plugin_;
        qel::kx::regist_out out;
        ASSERT_TRUE(plugin_->on_regist(&info, &out));
        ::testing::AddGlobalTestEnvironment(new viewer_leaves([&host, chat] {
            close_viewer();
            plugin_->on_unregist();
            host.add_module(qel::kx::module_ids::picview, nullptr);
            plugin_module::destroy();
            chat->on_unregist();
            host.add_module(qel::kx::module_ids::svcbridge, real_bridge_);
            real_bridge_->release();
            UiLib::ClearScreenGeometry();
            delete pictures_;
            pictures_ = nullptr;
        }));
    }

    void SetUp() override {
        im_.requests.clear();
        routed_ = bridge().bridge.host().events(ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT).size();
    }
    void TearDown() override {
        close_viewer();
        if (viewer_) viewer_->release();
    }

    static bridge_test::SignedInBridge& bridge() { return bridge_test::SignedIn(); }
    static qel::picview::window_picview* window() { return qel::picview::window_picview::current(); }
    static qel::picview::CImageCtrlUI* image_ctrl() { return window() ? window()->image_ctrl() : nullptr; }
    static void close_viewer() {
        if (auto* open = window(); open && UiLib::IsWindow(open->GetHWND())) {
            open->Close(1);
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(open->GetHWND()); }, 2000));
        }
    }

    // Opens picture n of the conversation in history mode from its local copy, named as the chat
    // names the copy of its address.
    bool open_history(int n) {
        void* found = nullptr;
        if (!viewer_ &&
            bridge().bridge.host().query_interface_ex(&found, qel::kx::module_ids::picview,
                                                      qel::picview::picview_interface::interface_name))
            viewer_ = static_cast<qel::picview::picview_interface*>(found);
        if (!viewer_) return false;
        const QString local = pictures_folder_.filePath(QString::fromStdWString(
            qel::kx::utility::address_copy_name(QString::fromStdString(pictures_->url(path_of(n))).toStdWString())));
        picture_files::write_png(local, 60 + n, 40, colour(n));
        return viewer_->open_chat_image(local.toStdWString().c_str(), {}, std::to_wstring(kPeer).c_str(),
                                        (L"p" + std::to_wstring(n)).c_str(), 1, 0, 0,
                                        static_cast<uint32_t>(time_of(n)),
                                        static_cast<uint32_t>(time_of(n) >> 32));
    }

    // Hands the viewer the image-history results the host recorded, each once, until `done`.
    bool routed_until(const std::function<bool()>& done) {
        return uitest::pump_until(
            [&] {
                const auto events = bridge().bridge.host().events(ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT);
                for (; routed_ < events.size(); ++routed_) {
                    const auto& event = events[routed_];
                    qel::kx::event_param param;
                    param.obj1 = event.obj1.get();
                    param.obj2 = event.obj2.get();
                    // The plug-in releases what it is handed, as every subscriber does.
                    if (param.obj1) param.obj1->add_ref();
                    if (param.obj2) param.obj2->add_ref();
                    plugin_->on_event(event.type, event.id, event.wparam, event.lparam, &param);
                }
                return done();
            },
            10000);
    }

    // The view shows picture n (by its colour at the centre).
    bool shows(int n) {
        return routed_until([&] {
            if (!image_ctrl() || !image_ctrl()->is_loaded()) return false;
            const QImage grabbed = uitest::grab(*window());
            const UiLib::RECT view = image_ctrl()->GetPos();
            return grabbed.pixel((view.left + view.right) / 2, (view.top + view.bottom) / 2) ==
                   colour(n).rgb();
        });
    }

    std::vector<std::wstring> record_ids() {
        std::vector<std::wstring> ids;
        if (image_ctrl())
            for (const auto& record : *image_ctrl()->records())
                ids.push_back(qel::picview::text_of(record->msg_id));
        return ids;
    }
    static std::vector<std::wstring> ids(int first, int last) {
        std::vector<std::wstring> out;
        for (int n = first; n <= last; ++n) out.push_back(L"p" + std::to_wstring(n));
        return out;
    }
    std::wstring current_id() {
        const auto& current = image_ctrl() ? image_ctrl()->current() : qel::picview::image_record();
        return current ? qel::picview::text_of(current->msg_id) : L"";
    }
    bool fetched(int n) {
        const auto requests = pictures_->requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.target == path_of(n); });
    }

    QTemporaryDir pictures_folder_;
    qel::picview::picview_interface* viewer_ = nullptr;
    size_t routed_ = 0;

    static inline qel::picview::dll_object* plugin_ = nullptr;
    static inline qel::kx::idll* real_bridge_ = nullptr;
    static inline peers::loopback::http_peer* pictures_ = nullptr;
    static inline stand_ins::recording_im im_;
    static inline stand_ins::stand_in_module bridge_module_{L"IImIm", &im_};
};

TEST_F(ViewerThroughTheBridge, TheSixtiethOpensWithFiftyFromTheStoreFiveOlderAndItsPictureFromTheServer) {
    ASSERT_TRUE(open_history(60));
    ASSERT_FALSE(im_.requests.empty());
    EXPECT_EQ(im_.requests[0], (image_request{kPeer, 1, time_of(60), 50, false, true, false}));
    ASSERT_TRUE(routed_until([&] { return record_ids().size() == 55; })) << record_ids().size();
    EXPECT_EQ(record_ids(), ids(55, 109)) << "fifty from the opened one, then five older in front";
    ASSERT_EQ(im_.requests.size(), 2u);
    EXPECT_EQ(im_.requests[1], (image_request{kPeer, 1, time_of(60), 5, true, false, true}));
    EXPECT_EQ(current_id(), L"p60");
    EXPECT_TRUE(shows(60));
    EXPECT_TRUE(fetched(60)) << "the full-size picture came through the chat plug-in's download";

    uitest::press_key(*window(), Qt::Key_Right);
    EXPECT_EQ(current_id(), L"p61");
    EXPECT_TRUE(shows(61));
    uitest::press_key(*window(), Qt::Key_Left);
    uitest::press_key(*window(), Qt::Key_Left);
    EXPECT_EQ(current_id(), L"p59");
    EXPECT_TRUE(shows(59));
}

TEST_F(ViewerThroughTheBridge, TheStripFillsOverHttpAndPagesTheHistoryFromTheStore) {
    ASSERT_TRUE(open_history(60));
    ASSERT_TRUE(routed_until([&] { return record_ids().size() == 55; }));
    auto* strip = image_ctrl()->strip();
    ASSERT_NE(strip, nullptr);
    // From the current picture to the newest held, then the five older ones in front.
    EXPECT_TRUE(routed_until([&] { return strip->GetCount() == 55; })) << strip->GetCount();
    EXPECT_EQ(std::wstring(strip->first_item()->GetName().GetData()), L"p55_0");
    // Picture 61 is 121 x 40: its thumbnail, fetched by the chat plug-in, is 100 wide.
    EXPECT_TRUE(routed_until([&] {
        auto* thumbnail = strip->find_thumbnail(L"p61_0");
        return thumbnail && thumbnail->GetFixedWidth() == 100;
    }));
    EXPECT_TRUE(fetched(61));
    ASSERT_TRUE(shows(60));

    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnSysMax"));
    // The mouse near the bottom of the maximized viewer, once the window has its maximized size.
    QWidget* widget = window()->GetWidget();
    ASSERT_TRUE(uitest::pump_until([&] {
        uitest::mouse_at(*window(), QEvent::MouseMove, {widget->width() / 2, widget->height() - 100});
        return strip->IsVisible();
    })) << "under the mouse: "
        <<
        [&] {
            auto* under = window()->GetPaintManager().FindControl(
                UiLib::POINT{widget->width() / 2, widget->height() - 100});
            return under ? QString::fromStdWString(under->GetName().GetData()).toStdString()
                         : std::string("-");
        }()
        << ", maximized " << window()->is_maximized() << ", height " << widget->height();
    window()->GetPaintManager().UpdateLayout();
    const std::wstring last_visible = strip->last_visible_item()->GetName().GetData();
    const int last = std::stoi(last_visible.substr(1));
    const size_t asked = im_.requests.size();
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_next_slide"));
    ASSERT_EQ(im_.requests.size(), asked + 1);
    EXPECT_EQ(im_.requests.back(), (image_request{kPeer, 1, time_of(last), 50, false, false, false}));
    const std::wstring first_new = L"p" + std::to_wstring(last + 1) + L"_0";
    ASSERT_TRUE(routed_until([&] {
        return strip->first_item() && std::wstring(strip->first_item()->GetName().GetData()) == first_new;
    })) << "the full strip gave way to the newer page";
    const int newest = std::min(kMissing, last + 50);
    EXPECT_EQ(strip->GetCount(), newest - last);
    EXPECT_EQ(record_ids(), ids(55, std::max(109, newest))) << "the newer ones not held yet joined the list";
}

TEST_F(ViewerThroughTheBridge, ThePictureTheServerDoesNotHaveOffersAReload) {
    ASSERT_TRUE(open_history(kMissing));
    ASSERT_TRUE(routed_until([&] { return current_id() == L"p121"; }));
    auto* reload = window()->GetPaintManager().FindControl(L"btnReLoad");
    ASSERT_NE(reload, nullptr);
    EXPECT_TRUE(routed_until([&] { return reload->IsVisible(); }))
        << "the download failed with the server's 404";
    EXPECT_TRUE(fetched(kMissing));
    EXPECT_FALSE(image_ctrl()->is_loaded());
}

// The program's part of the case below, run in a process of its own: the viewer opened on a
// picture whose server trickles it (20 bytes a second, far below the picture floor, which would
// end it only after its window) is closed and its module unregistered while the chat plug-in's
// download runs in the job the viewer started. The viewer's end cancels that download (its client
// is the chat plug-in's, held in the chat plug-in's code): the download has ended, failed, when the
// unregistration returns, and the process then ends.
TEST_F(ViewerThroughTheBridge, DISABLED_TheViewerQuitsWhileItsPictureTrickles) {
    constexpr int kSlow = 60;
    peers::loopback::scripted_answer trickle{200, {{"Content-Type", "image/png"}}, std::string(100000, 'x')};
    trickle.piece_size = 2;
    trickle.piece_pause = std::chrono::milliseconds(100);
    pictures_->script(path_of(kSlow), trickle);
    std::atomic<int> failed{0};
    UiLib::EventHandler ended = [&](UiLib::EventArgs& args) {
        if (args.wParam == qel::talkpane::url_file_downloaded_tag && (args.lParam & 1) == 0) ++failed;
    };
    UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_URL_FILE_DOWNLOADED, &ended);

    ASSERT_TRUE(open_history(kSlow));
    ASSERT_TRUE(routed_until([&] { return fetched(kSlow); })) << "the trickling download never began";
    ASSERT_EQ(failed, 0);
    close_viewer();
    plugin_->on_unregist();
    EXPECT_GT(failed, 0) << "the viewer's end left its trickling download running";
    UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_URL_FILE_DOWNLOADED, &ended);
}

// The client quits while the viewer's picture trickles in: the viewer's end cancels the download
// it started, and the process ends by itself (a download the end could not cancel kept its thread
// in the chat plug-in's code past the viewer's end, and the exit waited for it).
TEST(ViewerQuit, AViewerQuittingWhileItsPictureTricklesEndsItsDownloadAndTheProcess) {
    EXPECT_TRUE(self_run::ends_by_itself(
        {"--gtest_also_run_disabled_tests",
         "--gtest_filter=ViewerThroughTheBridge.DISABLED_TheViewerQuitsWhileItsPictureTrickles"},
        std::chrono::seconds(60)))
        << "the run did not end by itself with its download cancelled";
}

}  // namespace
