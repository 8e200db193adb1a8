// The module object and the ipeoplepane operations against the signed-in bridge.
#include <algorithm>
#include <peers/loopback/group_store.h>

#include <uilib/event_center.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "people_fixture.h"
#include "peoplepane/plugin_services.h"
#include "test_folders.h"

namespace people_test {
namespace {

namespace ev = qel::kx::events;

// The plug-in is registered once for the whole suite, and the per-test setup leaves the host's
// tabs and subscriptions alone, so the counts hold wherever this test falls in the run.
TEST_F(PeoplepaneTest, RegistersItsTabAndBothSubscriptionListsInOrder) {
    ASSERT_EQ(host().tabs.size(), 1u);
    const auto& tab = host().tabs[0];
    EXPECT_EQ(tab.show_kind, 1);
    EXPECT_EQ(tab.page_kind, 5);
    EXPECT_EQ(tab.caption, L"联系人");
    // The expected picture paths lie in the install tree because people_host answers path_data
    // with that folder.
    EXPECT_EQ(tab.normal_image, test_folders::dist(L"/data/icon/linkman.png"));
    EXPECT_EQ(tab.selected_image, test_folders::dist(L"/data/icon/linkman_sel.png"));
    EXPECT_EQ(tab.name, L"peoplepane");
    EXPECT_EQ(tab.layout_file, L"peoplepane.xml");
    EXPECT_EQ(tab.module_id, L"idll.peoplepane.dll");
    // Vectors compare by length and position, so a missing, added or moved id fails the test. A
    // change to the plug-in's subscriptions has to be repeated here in the same order.
    const std::vector<int32_t> data_ids = {21238, 21236, 21251, 21249, 21200, 21254, 21255, 21256,
                                           21257, 21258, 21243, 21244, 21210, 21201, 21242};
    const std::vector<int32_t> service_ids = {
        22029, 22030, 22028, 22032, 22031, 22033, 22034, 22037, 22036, 22035, 22039, 22038, 22355, 22356,
        22359, 22357, 22362, 22361, 22360, 22365, 22363, 22364, 22373, 22358, 22235, 22231, 24260, 24261,
        24265, 24266, 24267, 24185, 24186, 24187, 24188, 24218, 24219, 24237, 24264, 24365, 24370, 24371};
    ASSERT_EQ(host().subscriptions.size(), 2u);
    EXPECT_EQ(host().subscriptions[0], std::make_pair(ev::type_data, data_ids));
    EXPECT_EQ(host().subscriptions[1], std::make_pair(ev::type_service, service_ids));
}

TEST_F(PeoplepaneTest, AnswersOneContactsInterfaceAndANewRecordEachTime) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(plugin().query_interface(&first, L"ipeoplepane"));
    ASSERT_TRUE(plugin().query_interface(&second, L"ipeoplepane"));
    // Both queries must lead to the same object, whereas the records further down must differ.
    EXPECT_EQ(first, second);
    // One of the two references is given back, and the next query must still find the same object:
    // a release by one user does not end it for the others.
    static_cast<qel::peoplepane::ipeoplepane*>(first)->release();
    void* again = nullptr;
    ASSERT_TRUE(plugin().query_interface(&again, L"ipeoplepane"));
    EXPECT_EQ(again, first);

    void* record_a = nullptr;
    void* record_b = nullptr;
    ASSERT_TRUE(plugin().query_interface(&record_a, L"ient_data"));
    ASSERT_TRUE(plugin().query_interface(&record_b, L"ient_data"));
    EXPECT_NE(record_a, record_b);
    // Each record is a separate object that belongs to the caller, so each is released here. The
    // cast from void* is valid only if the plug-in stored a pointer of exactly this interface
    // type.
    for (void* record : {record_a, record_b}) {
        auto* made = static_cast<qel::peoplepane::ient_data*>(record);
        EXPECT_STREQ(made->name(), L"ient_data");
        made->release();
    }
    void* none = nullptr;
    EXPECT_FALSE(plugin().query_interface(&none, L"iorgpane_interface"));
    // Ids without a handler are delivered and dropped.
    send(ev::EVT_RESERVED_22028);
    // This one goes out as a data event, so both event types are tried with an id that nobody
    // handles; send itself checks that the plug-in answers 0.
    send(ev::EVT_GROUP_MEMBER_REMOVED, 1, 2, ev::type_data);
}


// Builds the list of ids the member operations take. It is returned as a raw pointer, and each
// caller here puts it straight into an iface_holder.
qel::kx::ivec_str_impl* ids_of(std::initializer_list<const wchar_t*> ids) {
    auto* list = new qel::kx::ivec_str_impl;
    for (const wchar_t* id : ids) list->push_back(id);
    return list;
}

TEST_F(PeoplepaneTest, AddingMembersAsksTheServiceOnlyForCachedTribesAndNewMembers) {
    qel::kx::iface_holder<qel::kx::ivec_str> members(ids_of({L"10001", L"10002"}));
    // 80999 is no tribe of the cache.
    EXPECT_EQ(people().add_tribe_members(L"80999", members.get()), 0u);
    EXPECT_EQ(people().add_tribe_members(L"", members.get()), 0u);
    ASSERT_TRUE(data().tribe_mgr->has_tribe(kDemoGroup)) << "the login's tribe list holds the demo group";
    // The cache may know the tribe without knowing its members. They are then requested, and the
    // answer is awaited and delivered, because with an empty member list 10001 would count as new
    // and be invited.
    if (!data().tribe_mgr->has_tribe_member(kDemoGroup, 10001)) {
        void* found = nullptr;
        ASSERT_TRUE(host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImGroup"));
        static_cast<qel::pub::IImGroup*>(found)->GetGroupMembers(kDemoGroup, 0);
        ASSERT_TRUE(deliver(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, kDemoGroup));
    }
    // Members of the group only: nobody to invite.
    EXPECT_EQ(people().add_tribe_members(std::to_wstring(kDemoGroup).c_str(), members.get()), 0u);
    // service_calls looks only at calls made since this test began, so invitations sent by earlier
    // tests do not disturb the check.
    EXPECT_TRUE(service_calls("inviteUsersJoinGroup").empty());

    // An earlier pass's invitation may have made 10007 a member in the cache.
    data().tribe_mgr->remove_tribe_member(kDemoGroup, 10007);
    qel::kx::iface_holder<qel::kx::ivec_str> mixed(ids_of({L"10001", L"10007"}));
    // One known member and one newcomer: the return value tells that a request went out, and the
    // recorded call must name 10007 and leave out 10001.
    EXPECT_NE(people().add_tribe_members(std::to_wstring(kDemoGroup).c_str(), mixed.get()), 0u);
    ASSERT_TRUE(wait_for_calls("inviteUsersJoinGroup", 1));
    EXPECT_NE(service_calls("inviteUsersJoinGroup")[0].find("10007"), std::string::npos);
    EXPECT_EQ(service_calls("inviteUsersJoinGroup")[0].find("10001"), std::string::npos);
}

TEST_F(PeoplepaneTest, DeletingTwoMembersRemovesBothAtTheService) {
    qel::kx::iface_holder<qel::kx::ivec_str> members(ids_of({L"10004", L"10005"}));
    // Requests are counted from here, so that exactly the two new ones can be cut from the list
    // below.
    const size_t before = service_calls("removeMemberFromGroup").size();
    EXPECT_NE(people().delete_tribe_members(std::to_wstring(kDemoGroup).c_str(), members.get()), 0u);
    ASSERT_TRUE(wait_for_calls("removeMemberFromGroup", before + 2));
    // The two requests run side by side: the service may take them in either order.
    auto calls = service_calls("removeMemberFromGroup");
    std::vector<std::string> made(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end());
    // Sorting makes the comparison independent of the order of arrival: if 10005 is served first,
    // the list still begins with the call for 10004.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"groupNumber=80001,reqUserNumber=10004",
                                              "groupNumber=80001,reqUserNumber=10005"}));
    // An empty tribe id and a null member list are both answered with 0.
    EXPECT_EQ(people().delete_tribe_members(L"", members.get()), 0u);
    EXPECT_EQ(people().delete_tribe_members(std::to_wstring(kDemoGroup).c_str(), nullptr), 0u);
}

TEST_F(PeoplepaneTest, CreatingATribeWithOneChosenUserOpensTheirChatInstead) {
    host().picker.chosen = {{L"10007", L"赵敏"}};
    people().create_tribe(nullptr, nullptr, false);
    // The picker must be asked before the chat opens, as the recorded lines are compared in order.
    const std::vector<std::string> expected = {"choose_users 10086=李雷 | 31 1 1000 0 0 1", "OpenChat 0 10007 0 0"};
    EXPECT_EQ(host().record.lines, expected);
    EXPECT_TRUE(service_calls("addGroup").empty());

    host().record.lines.clear();
    host().picker.confirm = false;
    people().create_tribe(nullptr, nullptr, false);
    // The picker is shared by the tests of this process, so its answer is put back before the
    // expectation is checked.
    host().picker.confirm = true;
    // The one line left is the picker's own; neither a chat nor a tribe follows.
    EXPECT_EQ(host().record.lines.size(), 1u) << "a cancelled picker creates nothing";
}

TEST_F(PeoplepaneTest, CreatingATribeNamesItFromTheChosenAndOpensItsChatOnceMade) {
    // One preset member and one chosen user: a tribe of both.
    qel::kx::iface_holder<qel::kx::istr2str_map> preset(new qel::kx::istr2str_map_impl);
    preset->insert(L"10008", L"黄强", false);
    host().picker.chosen = {{L"10007", L"赵敏"}};
    people().create_tribe(nullptr, preset.get(), false);
    // The wait must succeed before back() is called below, which is undefined on an empty vector.
    ASSERT_TRUE(wait_for_calls("addGroup", 1));
    const std::string call = service_calls("addGroup").back();
    // The own name first, then the others in the chosen map's order.
    const bool named = call.find("groupName=李雷,赵敏,黄强,") == 0 || call.find("groupName=李雷,黄强,赵敏,") == 0;
    EXPECT_TRUE(named) << call;
    const bool members = call.find("userNumbers=10007 10008") != std::string::npos ||
                         call.find("userNumbers=10008 10007") != std::string::npos;
    EXPECT_TRUE(members) << call;
    // The new tribe's answer: the tribes page hears of it, then its chat opens.
    std::vector<uint32_t> added;
    UiLib::EventHandler heard = [&](UiLib::EventArgs& args) { added.push_back(static_cast<uint32_t>(args.wParam)); };
    // The handler is registered by address and writes to a local vector. RemoveEvent below is
    // given that same address to take it off again.
    qel::peoplepane::get_event_center().RegisterEvent(ev::EVT_TRIBE_ADDED, &heard);
    ASSERT_TRUE(deliver(ev::EVT_ADD_GROUP_SUCCESS));
    qel::peoplepane::get_event_center().RemoveEvent(ev::EVT_TRIBE_ADDED, &heard);
    ASSERT_EQ(added.size(), 1u);
    // The id comes from the event just heard, as the service picks it. For a new tribe 80200 the
    // line would be "OpenChat 3 80200 0 0", where the chat with a single user began with 0.
    EXPECT_EQ(host().record.starting("OpenChat"),
              std::vector<std::string>{"OpenChat 3 " + std::to_string(added[0]) + " 0 0"});

    // A refusal shows the service's reason.
    store().refuse("addGroup", {4031, "too many groups"});
    // Two users are chosen, because a single one would open a chat and never reach the refused
    // call.
    host().picker.chosen = {{L"10007", L"赵敏"}, {L"10009", L"周婷"}};
    people().create_tribe(nullptr, nullptr, false);
    ASSERT_TRUE(deliver(ev::EVT_ADD_GROUP_FAILED));
    // The refusal is lifted before the result is checked, so a failed expectation does not leave
    // addGroup refused for later tests.
    store().allow("addGroup");
    // toolkit_lines returns a copy, so it is kept in a variable: begin() and end() taken from two
    // calls would belong to different vectors.
    const auto lines = toolkit_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.find(L"创建群组失败：too many groups") != std::wstring::npos;
    }));
}

}  // namespace
}  // namespace people_test
