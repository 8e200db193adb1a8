// The conference window's camera page against the local service's camera directory and
// streaming API (through httpwrap's client): provinces, one device request per province, the
// placeholder rows, and the preview of a selected camera.
#include <QImage>
#include <uilib/label.h>

#include "camera_tree_nodes.h"
#include "conf_window_fixture.h"
#include "framework/text.h"
#include "peers/loopback/camera_directory_server.h"
#include "province_tree_node.h"
#include "published_stream.h"
#include "qelcef/service_hosts.h"
#include "render_window.h"
#include "rtmp_video_player.h"
#include "video_toolbar.h"
#include "test_folders.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;
using qel::kx::utility::utf8_to_wide;

// Runs the real conference window against a loopback directory, so a test opens the window first
// and then reads the tree, the log and the requests the peer has seen. window() gives null until a
// conference is open, and most helpers need it open.
class CameraTreeTest : public ConfWindowTest {
protected:
    void SetUp() override {
        ConfWindowTest::SetUp();
        // A failed assertion leaves SetUp at once, so neither the service origins nor the camera
        // context is set without a listening peer.
        ASSERT_NE(peer_.start(), 0);
        // The directory is the service's, as the local service's is: it gets the token.
        qelcef::set_service_origins({utf8_to_wide(directory_.directory_url())});
        // base_url is a callback that captures the fixture, so the address is worked out when a
        // request needs it, and the fixture has to outlive the requests.
        camera_context context;
        context.host = &host_;
        context.base_url = [this] { return utf8_to_wide(directory_.directory_url()); };
        // One token is issued per test and copied into the callback. Issuing it inside the
        // callback would make a new one at each call.
        const std::string token = directory_.issue_token();
        context.token = [token] { return utf8_to_wide(token); };
        cameras_.SetContext(std::move(context));
    }
    void TearDown() override {
        // The origins are set through a free function and not held by the fixture, so they have to
        // be emptied here or the next test would start with this directory's address.
        qelcef::set_service_origins({});
        ConfWindowTest::TearDown();
    }
    // The window open with the directory's provinces in its tree.
    void open_with_provinces() {
        // Opening sends the province request by itself. The wait ends at two rows, provinces 44
        // and 33. A timeout here returns only from this helper, so the calling test carries on.
        conference_.open_conference(5, 7);
        ASSERT_TRUE(uitest::pump_until([&] { return tree() && tree()->GetCount() == 2; }));
    }
    // Null without a window, and also when the control is missing or of another type, so it can be
    // polled while the window is still being built.
    UiLib::CTreeViewUI* tree() {
        return window() ? dynamic_cast<UiLib::CTreeViewUI*>(window()->GetPaintManager().FindControl(L"tree_camera"))
                        : nullptr;
    }
    // Has no null check, so call it only with the window open. Page 1 holds the tree, page 0 the
    // empty notice.
    int camera_page() {
        return dynamic_cast<UiLib::CTabLayoutUI*>(window()->GetPaintManager().FindControl(L"tab_camera"))->GetCurSel();
    }
    // Counts over everything the peer has received since the test began; it never goes back to
    // zero. Compare with an earlier count where requests came before.
    size_t device_requests() {
        size_t count = 0;
        for (const auto& request : peer_.requests()) count += request.target.find("getDevice.html") != std::string::npos;
        return count;
    }
    // Expands the province and waits for its device reply.
    ProvinceTreeNode* expanded(int32_t id) {
        // Gives null for an unknown id, which callers check. The wait ends on any state but
        // loading, so a refused or empty reply ends it as well as a good one. It uses EXPECT
        // because ASSERT cannot leave a function that returns a value.
        ProvinceTreeNode* province = window()->FindProvinceNode(id);
        if (!province) return nullptr;
        tree()->SetItemExpand(true, province);
        EXPECT_TRUE(uitest::pump_until([&] { return province->load_state() != ProvinceTreeNode::loading; }));
        return province;
    }
    // Goes through the tree's own selection by index, so the window's selection handling runs
    // without a mouse click or a visible row.
    void select(UiLib::CControlUI* row) { tree()->SelectItem(tree()->GetItemIndex(row)); }
    // The camera preview is the player filed under id 0; null means that nothing is being
    // previewed.
    rtmp_video_player* preview() { return dynamic_cast<rtmp_video_player*>(manager_.FindRtmpVideo(0)); }
    // The reply the window's request for `province` would get.
    void post_devices(const std::wstring& body, int32_t province) {
        // The asker is the window's own, so the window takes the reply as an answer to itself. No
        // HTTP request is made, and device_requests() does not change.
        post_reply(EVT_MR_REQUEST_DEVICE, {window()->camera_asker(), province, body, {}});
    }
    void post_reply(uint32_t id, camera_reply reply) {
        // The event is queued, not handled in the call. Pumping the queue before returning lets
        // callers check rows and log lines straight away.
        events_.PostEvent(id, 0, 0, std::make_shared<camera_reply>(std::move(reply)));
        ASSERT_TRUE(uitest::pump_posted());
    }

    // The directory is built on the peer, so the peer has to be declared first: members are built
    // in this order and destroyed in reverse. The second argument is the base of the stream
    // addresses; camera gd-102 is expected at that base followed by its serial.
    peers::loopback::http_peer peer_;
    peers::loopback::camera_directory_server directory_{peer_, "rtmp://127.0.0.1:1/live"};
};

TEST_F(CameraTreeTest, ProvincesFillTheTreeAndAProvinceAsksOnceForItsFirstPageOfCameras) {
    open_with_provinces();
    EXPECT_EQ(camera_page(), 1);
    ProvinceTreeNode* guangdong = window()->FindProvinceNode(44);
    ASSERT_NE(guangdong, nullptr);
    EXPECT_NE(window()->FindProvinceNode(33), nullptr);
    EXPECT_EQ(device_requests(), 0u) << "nothing before a province opens";

    tree()->SetItemExpand(true, guangdong);
    // The loading row is there as soon as the expansion returns. Nothing may pump between the two,
    // or the reply could already have replaced the row.
    EXPECT_EQ(guangdong->GetCountChild(), 1);
    EXPECT_NE(dynamic_cast<CameraLoadingNode*>(guangdong->GetChildNode(0)), nullptr) << "the loading row first";
    ASSERT_TRUE(uitest::pump_until([&] { return guangdong->load_state() == ProvinceTreeNode::loaded; }));
    // Two cameras and no third row: the loading row went when the reply came.
    ASSERT_EQ(guangdong->GetCountChild(), 2);
    auto* tower = dynamic_cast<CameraTreeNode*>(guangdong->GetChildNode(0));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->serial(), L"gd-101");
    EXPECT_EQ(tower->name(), L"广州塔");
    EXPECT_EQ(tower->type(), 101);
    EXPECT_DOUBLE_EQ(tower->latitude(), 23.106430);
    EXPECT_EQ(tower->address(), L"广州市海珠区阅江西路222号");
    // Has to hold before the next line reads back(): that takes the last request of all to be the
    // device request.
    ASSERT_EQ(device_requests(), 1u);
    const std::string target = peer_.requests().back().target;
    EXPECT_EQ(peers::loopback::query_value(target, "provinceId"), "44");
    EXPECT_EQ(peers::loopback::query_value(target, "page"), "1");
    EXPECT_EQ(peers::loopback::query_value(target, "pageSize"), "30");
    EXPECT_TRUE(shows(L"btn_refresh_province"));

    // A request starts behind the loading row it adds, at once: none came, so none went out.
    const int rows = guangdong->GetCountChild();
    tree()->SetItemExpand(false, guangdong);
    tree()->SetItemExpand(true, guangdong);
    EXPECT_EQ(guangdong->GetCountChild(), rows) << "opening again asks nothing";
    EXPECT_EQ(device_requests(), 1u) << "opening again asks nothing";
    ASSERT_TRUE(uitest::pump_paints());
    // The picture is kept for viewing by eye. Only the grab itself is checked, not what it shows.
    EXPECT_TRUE(uitest::grab_png(*window(), test_folders::binary("/meetroom_cameras.png")));

    // The refresh button asks again, with the loading row meanwhile.
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_refresh_province"));
    // The state was loaded before the click, so the wait below would end at once, on the old rows,
    // if the click had not already set it to loading.
    EXPECT_EQ(guangdong->load_state(), ProvinceTreeNode::loading);
    ASSERT_TRUE(uitest::pump_until([&] { return guangdong->load_state() == ProvinceTreeNode::loaded; }));
    EXPECT_EQ(device_requests(), 2u);
    // Still two, not four: a new reply replaces the province's rows and does not add to them.
    EXPECT_EQ(guangdong->GetCountChild(), 2);
}

// The device columns [first, last] of light strokes (the tree's white arrows and titles on its dark
// ground) in the rectangle of the grab; {-1, -1} without any.
std::pair<int, int> light_columns(const QImage& image, const UiLib::RECT& box) {
    const double ratio = image.devicePixelRatio();
    int first = -1;
    int last = -1;
    for (int x = static_cast<int>(box.left * ratio); x < static_cast<int>(box.right * ratio); ++x)
        for (int y = static_cast<int>(box.top * ratio); y < static_cast<int>(box.bottom * ratio); ++y)
            if (qGray(image.pixel(x, y)) > 150) {
                // The first light pixel settles a column, hence the break. Dark gaps between
                // strokes do not split the range: light columns 12, 13 and 20 give {12, 20}.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A province's title starts just right of its arrow, on the left as the arrow is, not centred in
// its label.
TEST_F(CameraTreeTest, AProvincesTitleStartsBesideItsArrow) {
    open_with_provinces();
    // The rows came with a reply, so they have to be painted before the grab can show them.
    ASSERT_TRUE(uitest::pump_paints());
    const QImage image = uitest::grab(*window()).convertToFormat(QImage::Format_ARGB32);
    for (const int32_t id : {44, 33}) {
        SCOPED_TRACE(id);
        ProvinceTreeNode* province = window()->FindProvinceNode(id);
        ASSERT_NE(province, nullptr);
        UiLib::CControlUI* title = nullptr;
        UiLib::CContainerUI* row = province->GetTreeNodeHorizontal();
        // The row also holds controls that are not the title, so the first label with any text is
        // taken. The loop stops as soon as one is found.
        for (int i = 0; i < row->GetCount() && !title; ++i)
            if (auto* label = dynamic_cast<UiLib::CLabelUI*>(row->GetItemAt(i)); label && !label->GetText().IsEmpty())
                title = label;
        ASSERT_NE(title, nullptr);
        const auto [arrow_left, arrow_right] = light_columns(image, province->GetFolderButton()->GetPos());
        ASSERT_GE(arrow_left, 0) << "the arrow is drawn";
        const auto [title_left, title_right] = light_columns(image, title->GetPos());
        ASSERT_GE(title_left, 0) << "the title is drawn";
        EXPECT_GT(title_left, arrow_right);
        // The arrow picture's own margin, the folder's padding and the label's make some 23 pixels; a title
        // centred in its label starts some 90 pixels off.
        EXPECT_LE(title_left - arrow_right, 30 * image.devicePixelRatio()) << "the title starts beside its arrow";
    }
}

// Every window's handlers see every reply of the requests; each window takes only its own.
TEST_F(CameraTreeTest, TwoWindowsEachFillTheirTreeFromTheirOwnReplies) {
    open_with_provinces();
    // Both windows hang on the same manager and event centre, and window() goes on naming the
    // first one.
    conference_.open_conference(5, 8);
    auto* second = dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 8));
    ASSERT_NE(second, nullptr);
    const auto tree_of = [](DlgWrapper& window) {
        return dynamic_cast<UiLib::CTreeViewUI*>(window.GetPaintManager().FindControl(L"tree_camera"));
    };
    // The first window's handler ran for the second's reply before the second's did.
    ASSERT_TRUE(uitest::pump_until([&] { return tree_of(*second)->GetCount() == 2; }));
    EXPECT_EQ(tree()->GetCount(), 2) << "the first window took the second's provinces";

    // Both trees have a province 44, so the province id in a reply cannot tell whose it is. Only
    // the asker can.
    ProvinceTreeNode* theirs = second->FindProvinceNode(44);
    ProvinceTreeNode* ours = window()->FindProvinceNode(44);
    ASSERT_TRUE(theirs && ours);
    tree_of(*second)->SetItemExpand(true, theirs);
    ASSERT_TRUE(uitest::pump_until([&] { return theirs->load_state() == ProvinceTreeNode::loaded; }));
    EXPECT_EQ(theirs->GetCountChild(), 2);
    EXPECT_NE(second->FindCameraNode(L"gd-101"), nullptr);
    EXPECT_EQ(ours->GetCountChild(), 0) << "the first window took the second's cameras";
    EXPECT_EQ(window()->FindCameraNode(L"gd-101"), nullptr);
    EXPECT_EQ(device_requests(), 1u);

    second->Close(0);
    // The manager may still list the window when Close returns, so the test pumps until it is
    // gone.
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.FindConfWindow(5, 8) == nullptr; }));
}

TEST_F(CameraTreeTest, EmptyUnknownAndOddRepliesAreLoggedAndLeaveTheirRows) {
    open_with_provinces();
    ProvinceTreeNode* guangdong = expanded(44);
    ASSERT_NE(guangdong, nullptr);
    // The two cameras loaded by the expansion give way to a single no-data row, and the state
    // becomes empty, which is kept apart from loaded.
    post_devices(LR"({"code":0,"data":[]})", 44);
    ASSERT_EQ(guangdong->GetCountChild(), 1);
    EXPECT_NE(dynamic_cast<CameraNoDataNode*>(guangdong->GetChildNode(0)), nullptr);
    EXPECT_EQ(guangdong->load_state(), ProvinceTreeNode::empty);
    EXPECT_EQ(log_->count(L"DlgWrapper::OnEventRequestDevice(): data size 0"), 1);
    // Taken after the first expansion, so the check below is about the second expansion alone.
    const size_t asked = device_requests();
    tree()->SetItemExpand(false, guangdong);
    tree()->SetItemExpand(true, guangdong);
    EXPECT_EQ(guangdong->GetCountChild(), 1) << "expanding again adds no loading row: it sends nothing";
    EXPECT_EQ(device_requests(), asked) << "expanding again sends nothing";
    EXPECT_TRUE(shows(L"btn_refresh_province"));

    // The tree has no province 99: the reply is logged and dropped, and its camera turns up under
    // no other province.
    post_devices(LR"({"code":0,"data":[{"serial":"x"}]})", 99);
    EXPECT_EQ(log_->count(L"DlgWrapper::OnEventRequestDevice(): no province node[99]"), 1);
    EXPECT_EQ(window()->FindCameraNode(L"x"), nullptr);

    // Bad coordinates cost the camera only its position: the row is added with latitude 0, where
    // gd-101 got 23.106430 from a value that could be read.
    post_devices(LR"({"code":0,"data":[{"serial":"s-9","name":"北门","type":102,"rtmp":"rtmp://h/l/s","gis":"23,113"}]})",
                 44);
    EXPECT_EQ(log_->count(L"CameraRequest::RequestStartCmsStream(): json[gis] parse fail"), 1);
    ASSERT_NE(window()->FindCameraNode(L"s-9"), nullptr) << "still shown";
    EXPECT_EQ(window()->FindCameraNode(L"s-9")->latitude(), 0);

    // An error code without any data ends like an empty list, with the no-data row in place of the
    // camera s-9.
    post_devices(LR"({"code":7})", 44);
    EXPECT_EQ(log_->count(L"DlgWrapper::OnEventRequestDevice(): response error, code[7]"), 1);
    EXPECT_NE(dynamic_cast<CameraNoDataNode*>(guangdong->GetChildNode(0)), nullptr);
}

TEST_F(CameraTreeTest, SelectingACameraPreviewsItAndACmsCameraAsksTheStreamingServerFirst) {
    open_with_provinces();
    ProvinceTreeNode* guangdong = expanded(44);
    ASSERT_NE(guangdong, nullptr);
    CameraTreeNode* bay = window()->FindCameraNode(L"gd-102");
    ASSERT_NE(bay, nullptr);
    // The directory's reply already gave this camera an address, so the player exists when the
    // selection returns and nothing has to be pumped.
    select(bay);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->serial(), L"gd-102");
    EXPECT_EQ(preview()->url(), L"rtmp://127.0.0.1:1/live/gd-102");
    EXPECT_EQ(preview()->province(), 44);
    EXPECT_EQ(bay->state(), 1);
    EXPECT_NE(window()->GetToolbar(0), nullptr);

    // The CMS camera: the stream is started, then its RTMP address asked, then it plays.
    CameraTreeNode* tower = window()->FindCameraNode(L"gd-101");
    ASSERT_NE(tower, nullptr);
    // The precondition of the longer way: the row has no address yet, and the streaming server has
    // to supply one before anything can play.
    ASSERT_TRUE(tower->rtmp_url().empty());
    select(tower);
    // The previous camera's player may still be filed while the requests run, so the serial is
    // checked as well as the pointer.
    ASSERT_TRUE(uitest::pump_until([&] { return preview() && preview()->serial() == L"gd-101"; }));
    // The same serial twice: once for starting the stream, once for asking its address.
    EXPECT_EQ(directory_.requested_devices(), (std::vector<std::string>{"gd-101", "gd-101"}));
    EXPECT_EQ(tower->rtmp_url(), L"rtmp://127.0.0.1:1/live/gd-101") << "stored in the row";
    EXPECT_EQ(preview()->url(), tower->rtmp_url());
    EXPECT_EQ(tower->state(), 1);

    // The current preview again: nothing starts.
    select(bay);
    select(tower);
    // Both rows hold an address by now. Players take each other's place under id 0, so the count
    // stays at one however often the selection changes.
    EXPECT_EQ(manager_.RtmpVideoCount(), 1);
    // Sentinel: another CMS camera's start goes the same way, so a start of the current one comes
    // before it.
    ProvinceTreeNode* zhejiang = expanded(33);
    ASSERT_NE(zhejiang, nullptr);
    CameraTreeNode* lake = window()->FindCameraNode(L"zj-101");
    ASSERT_NE(lake, nullptr);
    select(lake);
    ASSERT_TRUE(uitest::pump_until([&] { return preview() && preview()->serial() == L"zj-101"; }));
    // The exact list is the proof for the reselection above: a further start of the tower would
    // put a third gd-101 before the first zj-101.
    EXPECT_EQ(directory_.requested_devices(), (std::vector<std::string>{"gd-101", "gd-101", "zj-101", "zj-101"}));

    // Closing the preview takes its mark.
    ASSERT_TRUE(uitest::pump_until([&] { return window()->GetToolbar(0) != nullptr; }));
    // Painting lays the toolbar out; the button's position is read only after that.
    ASSERT_TRUE(uitest::pump_paints());
    UiLib::CControlUI* close = window()->GetToolbar(0)->FindControl(L"btn_close");
    const UiLib::RECT pos = close->GetPos();
    ASSERT_TRUE(uitest::click_at(*window(), UiLib::POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2}));
    // The click is handled before it returns, so the player is already gone without any pumping.
    EXPECT_EQ(preview(), nullptr);
    EXPECT_FALSE(lake->IsSelected());
}

// A camera whose stream runs (ffmpeg into nginx-rtmp): its preview draws the pattern.
TEST_F(CameraTreeTest, ASelectedCamerasPreviewDrawsItsStream) {
    published_stream stream("green");
    ASSERT_TRUE(stream.running()) << stream.nginx.error();
    open_with_provinces();
    ProvinceTreeNode* guangdong = expanded(44);
    ASSERT_NE(guangdong, nullptr);
    // Posted by hand because the directory does not know the published stream's address. The reply
    // replaces the directory's cameras under 44. The first raw string ends inside the rtmp value's
    // quotes, and the second one closes them.
    post_devices(LR"({"code":0,"data":[{"serial":"live-1","name":"东门","type":102,"rtmp":")" + stream.wide_url() +
                     LR"("}]})",
                 44);
    CameraTreeNode* camera = window()->FindCameraNode(L"live-1");
    ASSERT_NE(camera, nullptr);
    // Selecting earlier could have the player ask for a stream the server does not have yet.
    ASSERT_TRUE(stream.published());
    select(camera);
    ASSERT_TRUE(uitest::pump_until([&] { return preview() != nullptr; }));
    ASSERT_TRUE(uitest::pump_until([&] { return preview()->HasPicture(); }, published_stream::picture_limit_ms));
    // The loading box may outlast the first picture and would lie over the colours compared below,
    // so its end is awaited separately.
    EXPECT_TRUE(uitest::pump_until([&] { return !preview()->HasLoadingBox(); }, 2000));
    ASSERT_TRUE(uitest::pump_paints());
    const UiLib::RECT area = preview()->rect();
    const int middle = (area.top + area.bottom) / 2;
    // A band 60 high across the middle, 20 in from either side, keeps the frame's edges out of the
    // comparison. Green as a colour name is 0, 128, 0, not full 255.
    EXPECT_TRUE(qelconf::test::grab_shows(*window(), {area.left + 20, middle - 30, area.right - 20, middle + 30},
                                          QColor(0, 128, 0), 40));
}

TEST_F(CameraTreeTest, AProvinceListThatCannotBeReadShowsTheEmptyPage) {
    conference_.open_conference(5, 7);
    // A good list comes first, so the page has to change back from the tree to the empty notice
    // when the bad one arrives.
    ASSERT_TRUE(uitest::pump_until([&] { return tree() && tree()->GetCount() == 2; }));
    post_reply(EVT_MR_REQUEST_PROVINCE, {window()->camera_asker(), 0, L"<html>", {}});
    EXPECT_EQ(log_->count(L"DlgWrapper::OnEventRequestProvince(): json parse fail"), 1);
    EXPECT_EQ(camera_page(), 0);
}

// The directory answering nesting as deep as a packet allows: read without recursion, the
// window's stack holds it and the reply is refused as unreadable; a normal reply still fills.
TEST_F(CameraTreeTest, DirectoryRepliesNestedAsDeepAsAPacketAllowsAreUnreadable) {
    struct row {
        const char* path;
        std::string body;
        const wchar_t* line;
    };
    // A million opening brackets and not one closing: a parser that calls itself for each level
    // would need a million stack frames.
    const std::string deep(1'000'000, '[');
    const row rows[] = {
        {"/kelvo/emergency/getDevice.html", deep, L"DlgWrapper::OnEventRequestDevice(): json parse fail"},
        {"/kelvo/emergency/getDevice.html", R"({"code":0,"data":[{"serial":"n-1","name":"n","type":102}]})", nullptr},
    };
    open_with_provinces();
    // Each row needs a province that was never opened. After the refused reply 44 counts as empty,
    // and expanding it again would send nothing.
    int32_t province = 44;
    for (const row& r : rows) {
        SCOPED_TRACE(r.body.substr(0, 40));
        peers::loopback::scripted_answer answer;
        answer.body = r.body;
        // Set before the expansion, because that is what sends the request.
        peer_.script(r.path, answer);
        ProvinceTreeNode* node = expanded(province);
        ASSERT_NE(node, nullptr);
        if (r.line) {
            EXPECT_EQ(log_->count(r.line), 1);
            EXPECT_NE(dynamic_cast<CameraNoDataNode*>(node->GetChildNode(0)), nullptr);
        } else {
            EXPECT_NE(window()->FindCameraNode(L"n-1"), nullptr);
        }
        province = 33;
    }
}

TEST_F(CameraTreeTest, AProvinceListNestedAsDeepAsAPacketAllowsShowsTheEmptyPage) {
    peers::loopback::scripted_answer answer;
    answer.body = std::string(1'000'000, '[');
    // Scripted before the window opens, since opening it is what asks for the list. The log line
    // is awaited and not the tree, which gets no rows from this reply.
    peer_.script("/kelvo/emergency/getProvince.html", answer);
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until(
        [&] { return log_->count(L"DlgWrapper::OnEventRequestProvince(): json parse fail") == 1; }));
    EXPECT_EQ(camera_page(), 0);
}

}  // namespace
