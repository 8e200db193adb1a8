// Command buttons on a command skin of the data folder: dispatch by hash, web pages with the
// enterprise id, openings deferred until the tribe's member list arrived, calls and menus.
#include <filesystem>
#include <fstream>
#include <qelcef/service_hosts.h>
#include <uilib/button.h>
#include <uilib/log.h>
#include <uilib/message_box.h>

#include "framework/text.h"
#include "homeview/command_actions.h"
#include "homeview/command_base.h"
#include "homeview/command_button.h"
#include "homeview/plugin_services.h"
#include "homeview_fixture.h"
#include "interface/directory_interface.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

// The tests name this tribe by the text 600 as well, so the number and those strings have to
// change together.
constexpr uint32_t kTribe = 600;
// Appears as 77 in the expected addresses and again as a separate field of the recorded line.
constexpr int32_t kMaster = 77;

class CommandsTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        regist();
        const std::filesystem::path folder = folder_.path() / "ui_manager";
        std::filesystem::create_directories(folder);
        // The separator in the address is written as an XML entity and reaches the command as a
        // plain ampersand. The param of open_url_type is a configuration key, not an address.
        const std::string buttons =
            R"(<CommandButton name="b_url" command="open_url" param="https://s.example/a?e=#ENTERID&amp;f=#ENTERID" add_member="1" text="网页"/>)"
            R"(<CommandButton name="b_key" command="open_url_type" param="page_moved" text="配置"/>)"
            R"(<CommandButton name="b_none" text="无"/>)"
            R"(<CommandButton name="b_call" command="audio_call" text="语音"/>)"
            R"(<CommandButton name="b_meet" command="open_audio_meeting" text="会议"/>)"
            R"(<CommandButton name="b_menu" command="popup_menu" param="menu_more.xml" text="更多"/>)";
        // All three skins get the same buttons, so differences between the tests come from the
        // kind of command, not from its skin.
        for (const char* skin : {"command_tribe.xml", "command_single.xml", "command_department.xml"})
            std::ofstream(folder / skin)
                << "<Window><CommandLayout name=\"cmd\">" << buttons << "</CommandLayout></Window>";
        std::ofstream(folder / "menu_more.xml")
            << R"(<Menu><CommandMenu name="m_url" command="open_url" param="https://s.example/m" text="m" height="24"/></Menu>)";
        data().enterprise_mgr->set_master_ent(kMaster);
        // The sink captures this fixture, so TearDown has to remove it before the object goes
        // away.
        UiLib::SetLogSink([this](const std::wstring& line) { toolkit_lines_.push_back(line); });
    }
    void TearDown() override {
        // The window received a bare pointer; the command leaves it before it is destroyed, and
        // both steps come before the base takes the window down.
        if (command_) window_->RemoveVirtualWindow(command_.get());
        command_.reset();
        UiLib::SetLogSink({});
        HomeviewTest::TearDown();
    }
    // The target is set before the window is added, so the command already knows its id when its
    // skin is loaded.
    void show(std::unique_ptr<command_base> command, const wchar_t* id) {
        command_ = std::move(command);
        command_->set_target(0, id);
        ASSERT_NE(window_->AddVirtualWindow(L"commands", command_.get()), nullptr);
        window_->TestWindow::GetPaintManager().UpdateLayout();
    }
    CCommandButtonUI* button(const wchar_t* name) { return window_->find<CCommandButtonUI>(name); }
    // Activates the inner button directly, so the test needs no position on the window.
    void click(const wchar_t* name) { button(name)->inner()->Activate(); }
    // Puts a tribe into the global data. With 3 members these are the signed-in user, 7001 and
    // 7002. complete decides whether pages open at once or wait for the member list.
    void add_tribe(uint32_t id, int members, bool complete) {
        void* made = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        tribe->tribe_id = id;
        tribe->tribe_type = 0;
        for (int i = 0; i < members; ++i) {
            void* one = nullptr;
            ASSERT_TRUE(
                host_.query_interface_ex(&one, qel::kx::module_ids::statebank, L"itribe_member_info"));
            auto* member = static_cast<qel::glb::itribe_member_info*>(one);
            member->user_id = i == 0 ? kMe : 7000 + i;
            ASSERT_TRUE(tribe->set_member(member->user_id, member));
        }
        tribe->set_full_flag(complete ? 1 : 0);
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
    // Counts the log lines that contain both texts, each match adding 1. The lines are kept for
    // the whole test, so a repeated message raises the count further.
    int boxes(const std::wstring& key_text) const {
        int n = 0;
        for (const auto& line : toolkit_lines_)
            n += line.find(L"message box") != std::wstring::npos && line.find(key_text) != std::wstring::npos;
        return n;
    }

    std::unique_ptr<command_base> command_;
    std::vector<std::wstring> toolkit_lines_;
};

TEST_F(CommandsTest, AButtonWithoutCommandDoesNothingAndBothEnterpriseMarkersGetTheMasterId) {
    add_tribe(kTribe, 3, true);
    show(std::make_unique<command_tribe>(), L"600");
    ASSERT_NE(button(L"b_none"), nullptr);
    // Tag 0 stands for no command. Hashing an empty name would give 5381 instead, so the two
    // cannot be confused.
    EXPECT_EQ(button(L"b_none")->inner()->GetTag(), 0u);
    click(L"b_none");
    EXPECT_TRUE(record_.lines.empty());
    // The tribe is complete, so the page opens within the click and the record can be checked
    // without pumping.
    click(L"b_url");
    ASSERT_EQ(record_.lines.size(), 1u);
    EXPECT_EQ(record_.lines[0], "open_url https://s.example/a?e=77&f=77 2 -1 77 0");
}

// A configured page is filled with the token for the host its text names; an "#ENTERID" after a
// "#" there would, once replaced, move the host elsewhere with the token in the address: such a
// page opens nothing.
TEST_F(CommandsTest, AnEnterpriseIdThatWouldMoveTheHostOfAFilledPageOpensNothing) {
    data().user_mgr.set_token(L"tok-SECRET");
    qelcef::set_service_origins({L"http://127.0.0.1/"});
    // Up to the first # the host is a plain numeric one. With 77 in place its last part 1 would
    // become 177 and the text behind it would join the host name.
    data().web_srv_ini_op->set_string(L"DEFAULT", L"page_moved", L"http://127.0.0.1#ENTERID.evil.example/p?t=#TOKEN");
    add_tribe(kTribe, 3, true);
    show(std::make_unique<command_tribe>(), L"600");
    click(L"b_key");
    // The page that may open comes after: once it did, the first would have.
    click(L"b_url");
    EXPECT_EQ(record_.lines, std::vector<std::string>{"open_url https://s.example/a?e=77&f=77 2 -1 77 0"});
    // The origins are set through a free function and not through the fixture, so they are emptied
    // for the tests that follow.
    qelcef::set_service_origins({});
}

// Follows one queued opening through a foreign event, its own event and a repeated one, then a
// second opening through a failure.
TEST_F(CommandsTest, AnIncompleteTribeDefersTheOpeningUntilItsOwnMemberList) {
    add_tribe(kTribe, 3, false);
    show(std::make_unique<command_tribe>(), L"600");
    click(L"b_url");
    EXPECT_EQ(record_.count("GetGroupMembers 600"), 1u);
    EXPECT_EQ(record_.count("open_url"), 0u);
    EXPECT_EQ(button(L"b_url")->deferred_count(), 1u);

    // Event 24218 announces a member list and carries the tribe's id; the queue is looked at right
    // after sending, without pumping.
    get_event_center().SendEvent(24218, 601);
    EXPECT_EQ(button(L"b_url")->deferred_count(), 1u) << "another tribe's list leaves the queue";
    EXPECT_EQ(record_.count("open_url"), 0u);
    get_event_center().SendEvent(24218, kTribe);
    EXPECT_EQ(record_.count("open_url"), 1u);
    EXPECT_EQ(button(L"b_url")->deferred_count(), 0u);
    get_event_center().SendEvent(24218, kTribe);
    EXPECT_EQ(record_.count("open_url"), 1u) << "opened once";
    EXPECT_EQ(record_.count("GetGroupMembers"), 1u) << "no second request while opening from the queue";

    // A tribe the manager does not hold asks for the tribe itself; a failed list empties the queue.
    command_->set_target(0, L"602");
    click(L"b_url");
    EXPECT_EQ(record_.count("GetGroupInfo 602"), 1u);
    // Event 24219 reports the failure. The entry is dropped without opening, so the count of
    // openings stays at 1.
    get_event_center().SendEvent(24219, 602);
    EXPECT_EQ(button(L"b_url")->deferred_count(), 0u);
    EXPECT_EQ(record_.count("open_url"), 1u);
}

// Calls the helper directly, so no command window is needed. The larger tribe has one member more
// than allowed and yields an empty list, not its first 200 members.
TEST_F(CommandsTest, APageHandsItsMembersUpToTheBusinessTribeLimit) {
    add_tribe(kTribe, 3, true);
    add_tribe(kTribe + 1, 201, true);
    const std::wstring three = page_members_json(command_tribe_kind, L"600", 0);
    // The search stops after the id, so the member's name may be anything.
    EXPECT_NE(three.find(L"{\"id\":\"1001\""), std::wstring::npos) << qel::kx::utility::wide_to_utf8(three);
    EXPECT_NE(three.find(L"{\"id\":\"7002\""), std::wstring::npos);
    EXPECT_EQ(page_members_json(command_tribe_kind, L"601", 0), L"[]")
        << "201 members are above the limit of 200";
    EXPECT_EQ(page_members_json(command_user, L"7", 0), L"[{\"id\":\"7\",\"name\":\"7\"}]")
        << "an unknown user under his id";
}

TEST_F(CommandsTest, CallsFromATribeCheckItsMembersAndTheActiveCalls) {
    // Lets message boxes return without a person. The setting is static, so the end of the test
    // puts it back to -1.
    UiLib::MessageBoxW::SetUnattendedAnswer(5);
    // The single member is the signed-in user, so there is nobody to call.
    add_tribe(kTribe, 1, true);
    add_tribe(kTribe + 1, 2, true);
    show(std::make_unique<command_tribe>(), L"600");
    click(L"b_call");
    EXPECT_EQ(boxes(L"群里只有您一个人"), 1);
    command_->set_target(0, L"601");
    // Tribe 601 has a second member and passes the first check; three active calls then stop it at
    // the limit.
    callpad_.active = 3;
    click(L"b_call");
    EXPECT_EQ(boxes(L"同时进行的通话已达上限"), 1);
    EXPECT_EQ(record_.count("voice_call"), 0u);
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
}

// Each click is compared with the complete list of recorded lines, so an extra request or a call
// after a cancelled picker fails the test.
TEST_F(CommandsTest, ADepartmentPageChoosesItsPeopleForCallsAndMeetings) {
    UiLib::MessageBoxW::SetUnattendedAnswer(5);
    show(std::make_unique<command_department>(), L"0");
    picker_.answer = {{L"7001", L"甲"}, {L"7002", L"乙"}};
    callpad_.calls = {{L"8001", L"通话中"}};
    // confirm is the person's answer to the picker; a null outcome means that no call may follow
    // it.
    struct row {
        const wchar_t* depart;
        bool confirm;
        const char* picker;
        const char* outcome;
    };
    // The enterprise's root offers the whole enterprise, a department itself and everything
    // below it; the calls in progress and the signed-in user come chosen already.
    for (const row& each : {
             row{L"0", true, "choose_users_ex - 8001 1001 2 7 3 0 4242 0", "call_numbers 7001,7002"},
             row{L"D1", true, "choose_depart_users - 8001 1001 7 3 0 4242 D1", "call_numbers 7001,7002"},
             row{L"D1", false, "choose_depart_users - 8001 1001 7 3 0 4242 D1", nullptr},
         }) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(each.depart));
        record_.lines.clear();
        picker_.confirm = each.confirm;
        command_->set_target(4242, each.depart);
        click(L"b_call");
        std::vector<std::string> expected{each.picker};
        if (each.outcome) expected.push_back(each.outcome);
        EXPECT_EQ(record_.lines, expected);
    }

    // The meeting offers the same people, up to the conference's maximum, after the click.
    record_.lines.clear();
    // The last row left the picker cancelling, so confirmation is switched on again.
    picker_.confirm = true;
    command_->set_target(4242, L"D1");
    click(L"b_meet");
    ASSERT_TRUE(uitest::pump_until([&] { return record_.count("open_url") == 1; }));
    // For a meeting just the signed-in user is chosen beforehand; 8001, who is in a call, is not
    // passed as he was for calls.
    EXPECT_EQ(record_.lines[0], "choose_depart_users - 1001 - 7 31 0 4242 D1");
    // The picker is still confirmed but returns nobody, which is a different path from cancelling.
    picker_.answer.clear();
    record_.lines.clear();
    click(L"b_meet");
    // The picker is asked in the same step that would open the meeting.
    ASSERT_TRUE(uitest::pump_until([&] { return record_.count("choose_depart_users") == 1; }));
    EXPECT_EQ(record_.count("open_url"), 0u) << "nobody chosen: no meeting";

    callpad_.active = 3;
    record_.lines.clear();
    click(L"b_call");
    EXPECT_EQ(boxes(L"同时进行的通话已达上限"), 1);
    // The limit is checked before the picker is asked, so nothing at all is recorded.
    EXPECT_TRUE(record_.lines.empty());
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
}

TEST_F(CommandsTest, AUserPageCallsTheUserAndMenuItemsRunCommandsLikeButtons) {
    show(std::make_unique<command_single>(), L"7");
    click(L"b_call");
    // One user needs no picker: the call goes straight to the id of the page.
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"voice_call 7"}));

    window_->ShowWindow(true, false);
    click(L"b_menu");
    UiLib::HWND menu = nullptr;
    // The menu window appears while messages are pumped. The assignment inside the condition keeps
    // the handle for the lookup that follows.
    ASSERT_TRUE(uitest::pump_until([&] { return (menu = UiLib::FindWindow(L"MenuWnd")) != nullptr; }));
    auto* menu_window = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(menu));
    ASSERT_NE(menu_window, nullptr);
    // A real click on the item, unlike the direct activation of the buttons; its opening is waited
    // for as well.
    ASSERT_TRUE(uitest::click(*menu_window, menu_window->GetPaintManager(), L"m_url"));
    EXPECT_TRUE(uitest::pump_until([&] { return record_.count("open_url https://s.example/m") == 1; }));
}

}  // namespace
