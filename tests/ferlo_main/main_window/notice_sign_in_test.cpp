// Business notices the loopback service pushes after a real sign-in: through the bridge and the
// notice centre (which knows the type, its group and its templates from the service) into the
// main window's pop-up, the tray list and the video-meeting dock. One sign-in per process.
#include <QImage>
#include <ctime>
#include <filesystem>
#include <peers/loopback/business_sessions.h>
#include <peers/loopback/notification_service.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>

#include "ferlo_host/dlg_busi_notice.h"
#include "ferlo_host/dlg_dock.h"
#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/tray_list_item.h"
#include "ferlo_host/tray_tool.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "main_sign_in_tree.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "winport/sound.h"

using namespace ferlo;

namespace {

constexpr const char* kType = "oa_approve";
// The type's icon address and the name the account keeps it under (its MD5, ".png").
constexpr const char* kIconUrl = "http://img.example/oa_approve.png";
constexpr const char* kIconFile = "a0b884f7b3b475856b14687ff5ae9353.png";
constexpr loopback::SessionRef kNoticeSession{7, 5};

class NoticeSignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"talkpane", "message"});
        previous_sink = winport::set_sound_sink(sound);
        namespace rpc = loopback::notification_rpc;
        rpc::BizGroup group;
        group.groupCode = "oa";
        group.groupName = "办公";
        group.version = 1;
        loopback::store_biz_group(*services.store, group);
        store_type(kType, "审批", kIconUrl);
        store_type("video", "视频会议", "");
    }
    // A type of the "oa" group with its one template "<type>_general", all at version 1.
    void store_type(const std::string& code, const std::string& name, const std::string& icon_url) {
        namespace rpc = loopback::notification_rpc;
        rpc::BizType type;
        type.typeCode = code;
        type.bizGroupCode = "oa";
        type.typeName = name;
        type.typeImgUrl = icon_url;
        type.version = 1;
        loopback::store_biz_type(*services.store, type);
        rpc::BizTemplate bizTemplate;
        bizTemplate.templateCode = code + "_general";
        bizTemplate.bizTypeCode = code;
        bizTemplate.version = 1;
        loopback::store_biz_template(*services.store, bizTemplate);
    }
    void TearDown() override {
        winport::set_sound_sink(previous_sink);
        MainSignInTree::TearDown();
    }

    // Today at 10:30 and `second` seconds, local time, as seconds of the epoch.
    static int64_t today_at_half_past_ten(int second) {
        std::time_t now = std::time(nullptr);
        std::tm at{};
        localtime_r(&now, &at);
        at.tm_hour = 10;
        at.tm_min = 30;
        at.tm_sec = second;
        return static_cast<int64_t>(std::mktime(&at));
    }
    struct pushed {
        std::string id;
        std::string type = kType;
        std::string subject;
        int second = 0;
        std::string link = {};
    };
    // A business notice, as the service sends it to the signed-in user.
    void push_notice(const pushed& notice) {
        const std::string json =
            R"({"msgType":1,"noticeType":1,"bizTypeCode":")" + notice.type + R"(","templateCode":")" +
            notice.type + R"(_general","version":"1-1-1","subject":")" + notice.subject +
            R"(","summary":"summary )" + notice.subject + R"(","enterName":"Acme","linkUrl":")" +
            notice.link + R"(","sendTime":)" + std::to_string(today_at_half_past_ten(notice.second)) + "}";
        proto::SendMsgRequest message;
        *message.mutable_payload() =
            loopback::business_payload(kNoticeSession, login_services::kUserId, notice.id, json);
        lc.push(proto::CID_SendMsg, message, {login_services::kUserId, {}});
    }
    void pops_up_notices() {
        qel::glb::icfg_mgr* settings = manager->main().get_statebank_wrapper()->cfg_mgr.get();
        settings->lock();
        settings->pop_busi_notice = 1;
        settings->unlock();
    }
    static std::wstring popup_text(const wchar_t* name) {
        return dlg_busi_notice::current()->GetPaintManager().FindControl(name)->GetText().str();
    }
    static std::shared_ptr<tray_msg_info> tray_entry(int32_t type, const std::wstring& id) {
        for (const auto& entry : tray_tool::instance().list()->entries())
            if (entry->type == type && entry->id == id) return entry;
        return nullptr;
    }

    std::shared_ptr<winport::RecordingSoundSink> sound = std::make_shared<winport::RecordingSoundSink>();
    std::shared_ptr<winport::SoundSink> previous_sink;
};

}  // namespace

TEST_F(NoticeSignIn, PushedNoticesPopUpTheNewestAndListTheirTypeWithItsIconInTheTray) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    pops_up_notices();
    // The account already holds the type's icon.
    const std::filesystem::path kept =
        std::filesystem::path(manager->main().get_path(qel::kx::path_account_busi_image)) / kIconFile;
    QImage icon(34, 34, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    ASSERT_TRUE(icon.save(QString::fromStdString(kept.string()), "PNG"));

    push_notice({.id = "n-1", .subject = "first", .second = 0});
    push_notice({.id = "n-2", .subject = "second", .second = 1});
    push_notice({.id = "n-3", .subject = "third", .second = 2});

    // However the three arrive against the pop-up's 200 ms wait, one pop-up ends with the third.
    ASSERT_TRUE(uitest::pump_until(
        [] { return dlg_busi_notice::current() && popup_text(L"lab_title") == L"third"; }, 20000));
    EXPECT_EQ(UiLib::FindWindows(L"dlg_busi_notice").size(), 1u);
    EXPECT_EQ(popup_text(L"lab_caption"), L"审批") << "the type's name the service gave";
    EXPECT_EQ(popup_text(L"lab_company"), L"Acme");
    EXPECT_EQ(popup_text(L"lab_time"), L" - 10:30");
    EXPECT_EQ(popup_text(L"lab_content"), L"summary third");

    // The tray lists the type once, with the service's name, the kept icon and three unread.
    std::shared_ptr<tray_msg_info> entry;
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            entry = tray_entry(qel::e_busi_notice, L"oa_approve");
            return entry && entry->unread_count == 3;
        },
        20000));
    EXPECT_EQ(tray_tool::instance().list()->entries().size(), 1u);
    EXPECT_EQ(entry->name, L"审批");
    EXPECT_EQ(entry->large_icon, kept.wstring());
    EXPECT_EQ(entry->content, L"third");
    dlg_tray_msg_list& list = *tray_tool::instance().list();
    list.refresh_and_place();
    ASSERT_EQ(list.rows()->GetCount(), 1);
    auto* row = list.rows()->GetItemAt(0);
    EXPECT_EQ(row->FindControl(L"tray_msg_count")->GetText().str(), L"3");
    EXPECT_EQ(row->FindControl(L"tray_name")->GetText().str(), L"审批");
    // Each newer notice of the type was an accepted push with its sound.
    EXPECT_EQ(sound->play_count("newmsg.wav"), 3);

    close_main(main_window);
}

TEST_F(NoticeSignIn, APushedVideoInvitationRingsInTheDockAndDecliningAnswersTheMeeting) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    push_notice(
        {.id = "v-1",
         .type = "video",
         .subject = "会议",
         .link = "http://meet.example/room?isPopup=true&fromUser=1002&videoType=0&videoId=77&enterId=5"});

    ASSERT_TRUE(uitest::pump_until([] { return dlg_dock::current() != nullptr; }, 20000));
    dlg_dock& dock = *dlg_dock::current();
    EXPECT_EQ(dock.GetPaintManager().FindControl(L"lbl_userid")->GetText().str(), L"1002");
    ASSERT_EQ(sound->play_count("sound/callin.wav"), 1);
    EXPECT_NE(sound->requests().back().flags & winport::SND_LOOP, 0u) << "it rings until answered";

    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_reject_webmeet"));
    ASSERT_TRUE(uitest::pump_until([] { return dlg_dock::current() == nullptr; }));
    EXPECT_EQ(tree.record_starting("talkpane.dll SendwebmeetUserDefineMsg"),
              (std::vector<std::string>{"talkpane.dll SendwebmeetUserDefineMsg 77 0"}));
    EXPECT_GE(sound->stop_count(), 1);

    close_main(main_window);
}
