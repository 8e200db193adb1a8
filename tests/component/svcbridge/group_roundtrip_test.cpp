// The group facade of svcbridge.dll in the bridge fixture with the real global data, against the
// loopback group service: what the service receives for each operation, the events the handlers
// post and what they keep in the real tribe manager.
#include <algorithm>
#include <cwchar>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <peers/loopback/group_change_notices.h>
#include <peers/loopback/group_service.h>
#include <peers/loopback/group_store.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge_fixture.h"
#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/pub/igroup_op_result.h"
#include "interface/pub/iimgroup.h"
#include "parlo/service/result/block_results.h"
#include "parlo/types/contact_enums.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;
namespace ev = qel::kx::events;
using Users = std::list<std::uint32_t>;
using qel::pub::IImGroup;

// The SDK keeps working after it answers (it stores what a reply brought): shut it down before
// the process ends, so none of its threads outlives the data it writes.
class ShutDownTheBridgeLast : public ::testing::Environment {
public:
    // GoogleTest calls this once the last test has finished, before RUN_ALL_TESTS returns. The
    // fixture is a process-wide singleton that every test signs in through, so destroying its
    // module any earlier would take it away from tests still to run.
    void TearDown() override { BridgeFixture::instance().destroy_module(); }
};
// Initialising this constant registers the environment before main starts the tests. GoogleTest
// takes ownership of the object and deletes it itself, so nothing here may delete it. The pointer
// is kept because a registration at namespace scope needs a variable to initialise.
const auto* const kShutDown = ::testing::AddGlobalTestEnvironment(new ShutDownTheBridgeLast);

// The expected argument strings spell this number out: kGroup is "groupNumber=77", kGroup + 1 is
// 78, kGroup + 2 is 79, and the lookups of uncached groups use 81 and 82. The JSON of the pushed
// notices contains 77 as well. Changing the constant means changing those texts too.
constexpr std::uint32_t kGroup = 77;
// Also written out in expected texts, as "reqUserNumber=9". The tests use 12 and 14 for users who
// are not in the groups to begin with.
constexpr std::uint32_t kMember = 9;

// The process's fixture signed in with a group service already there: the login's own list of
// the user's groups is answered, so it leaves no retry behind that would land, seconds later, in
// whichever case runs then (its events and the cache it replaces).
bridge_test::SignedInBridge& signedInWithGroups() {
    // The two stores made here belong to the sign-in alone. Each test installs the service again
    // over stores of its own, so the list call made by the login is not among the calls recorded
    // in a test's own store.
    return bridge_test::SignedIn([](BridgeFixture& bridge) {
        loopback::install_group_service(bridge.rpc(), std::make_shared<loopback::ServiceStore>(),
                                        std::make_shared<loopback::GroupStore>());
    });
}

// The group service installed over a store of its own, with group kGroup (the signed-in user
// owns it, kMember is a member), kGroup + 1 for quitting and kGroup + 2 for dissolving.
struct GroupService {
    // Must run after the sign-in, on the same fixture. The tests count on this installation, and
    // not the one made for the sign-in, answering from here on.
    explicit GroupService(BridgeFixture& fixture) : bridge(fixture) {
        // The service shares both stores with this struct, so groups added after the installation
        // are served as well, and a test can later refuse a method or change a group through the
        // same pointers.
        loopback::install_group_service(bridge.rpc(), store, groups);
        // Quitting and dissolving get groups of their own, because the rows that follow them in
        // the slot table still need kGroup. The three cards differ in their number alone, which is
        // why the list test can expect the same name for each.
        for (std::uint32_t number : {kGroup, kGroup + 1, kGroup + 2}) {
            loopback::group_rpc::GroupInfo card;
            card.__set_groupNumber(static_cast<std::int32_t>(number));
            card.__set_name("Seventy-seven");
            // Both rows come from row(), so each has a nickname. User 12, whom later tests add or
            // look up, is deliberately absent from the store's initial rows.
            groups->put_group(card, {row(bridge_test::kUserId), row(kMember)}, 1);
        }
        // Held as a plain pointer that this struct does not release.
        facade = bridge.facade<IImGroup>(L"IImGroup");
    }
    // Named: a member without a nickname is fetched again on its own.
    static loopback::group_rpc::GroupMember row(std::uint32_t user) {
        // Builds one member record as the service would send it. The nickname goes through the
        // Thrift setter, which for an optional field also marks the field as present; an optional
        // field that is not marked is left out when the record is written.
        loopback::group_rpc::GroupMember member;
        // User numbers are unsigned in the bridge and signed in the service's records, hence the
        // cast. The numbers used here are far below the point where the two differ.
        member.userMember = static_cast<std::int32_t>(user);
        member.__set_nickName("member " + std::to_string(user));
        return member;
    }
    // The arguments of the service's calls of `method` (group or notice service), in order.
    std::vector<std::string> calls(const std::string& method) const {
        // Calls are in order within one store, but those of the test's own store come first
        // whatever the times were. Take a count before and after an operation when earlier calls
        // of the same method are possible, as the slot test does.
        std::vector<std::string> found;
        // A braced list in a range for needs one common element type, so the shared pointer is
        // turned into a plain one to match the address of the fixture's store.
        for (const auto* recorded : {store.get(), &bridge.store()})
            for (const auto& call : recorded->calls_of(method)) found.push_back(call.arguments);
        return found;
    }

    // Refers to the process-wide fixture, which outlives this struct. Whatever a test changes in
    // it, such as cached groups, the reply delay or collected events, is still there for the next
    // test.
    BridgeFixture& bridge;
    // The stores are created by member initialisers, so they already exist when the constructor
    // body hands them to the service.
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups = std::make_shared<loopback::GroupStore>();
    IImGroup* facade = nullptr;
};

// The part of a host event that a table can state in advance. The lparam is left out because for
// some results it is the address of an object, as the refusal test checks, and no expected value
// could be written down for it.
struct Posted {
    int32_t type;
    int32_t id;
    intptr_t wparam;
    // Comparing two vectors of Posted, as the slot test does, relies on this operator.
    bool operator==(const Posted& other) const {
        return type == other.type && id == other.id && wparam == other.wparam;
    }
};

// GoogleTest finds this by the argument's type and uses it when a comparison fails. Without it a
// failure would show the raw bytes of the struct instead of type, id and wparam.
std::ostream& operator<<(std::ostream& out, const Posted& posted) {
    return out << "{" << posted.type << ", " << posted.id << ", " << posted.wparam << "}";
}

// Every event id a group handler posts.
const std::set<int32_t> kGroupEvents = {ev::EVT_GROUP_AVATAR_CHANGED,
                                        ev::EVT_GROUP_REMOVED,
                                        ev::EVT_GROUP_MEMBER_REMOVED,
                                        ev::EVT_GROUP_MEMBER_ADDED,
                                        ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED,
                                        ev::EVT_GROUP_MANAGER_CANCELED,
                                        ev::EVT_GROUP_INFO_CHANGED,
                                        ev::EVT_GET_USER_GROUPS_SUCCESS,
                                        ev::EVT_GET_USER_GROUPS_FAILED,
                                        ev::EVT_GET_GROUP_INFO_RESULT,
                                        ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                        ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED,
                                        ev::EVT_GET_GROUP_MEMBER_SUCCESS,
                                        ev::EVT_GET_GROUP_MEMBER_FAILED,
                                        ev::EVT_FIND_GROUP_RESULT,
                                        ev::EVT_APPLY_JOIN_GROUP_RESULT,
                                        ev::EVT_ACCEPT_GROUP_APPLY_RESULT,
                                        ev::EVT_REFUSE_GROUP_APPLY_RESULT,
                                        ev::EVT_ACCEPT_GROUP_INVITE_RESULT,
                                        ev::EVT_REFUSE_GROUP_INVITE_RESULT,
                                        ev::EVT_SETUP_GROUP_MANAGER_RESULT,
                                        ev::EVT_EDIT_GROUP_AVATAR_RESULT,
                                        ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT,
                                        ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS,
                                        ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED,
                                        ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS,
                                        ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED,
                                        ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS,
                                        ev::EVT_GET_GROUP_NOTICE_SETS_FAILED,
                                        ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS,
                                        ev::EVT_ADD_GROUP_BLACKLIST_FAILED,
                                        ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS,
                                        ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED,
                                        ev::EVT_ADD_GROUP_WHITELIST_SUCCESS,
                                        ev::EVT_ADD_GROUP_WHITELIST_FAILED,
                                        ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS,
                                        ev::EVT_REMOVE_GROUP_WHITELIST_FAILED,
                                        ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT,
                                        ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT,
                                        ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT,
                                        ev::EVT_ADD_GROUP_SUCCESS,
                                        ev::EVT_ADD_GROUP_FAILED};

// The notice-setting events carry the group number as a text object in wparam.
const std::set<int32_t> kGroupTextEvents = {
    ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS,  ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED,
    ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED,
    ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS,     ev::EVT_GET_GROUP_NOTICE_SETS_FAILED};

// Reduces what the host collected to the group events, in the order they were posted. An empty
// result means that none of the ids in kGroupEvents was posted; any other id may still have been.
std::vector<Posted> groupEvents(BridgeFixture& bridge) {
    std::vector<Posted> found;
    for (const HostEvent& event : bridge.host().events()) {
        // Other modules keep posting while a group test runs, and their events would upset an
        // exact comparison. A new group event has to be added to kGroupEvents before the slot test
        // can notice it, whether expected or not.
        if (!kGroupEvents.count(event.id)) continue;
        intptr_t wparam = event.wparam;
        // For these ids the number is read from the text, so L"77" becomes 77 and compares like
        // the other events. Without an object the raw wparam is kept, and text that does not start
        // with a number gives 0, so either case shows up as a mismatch with the expected group.
        if (kGroupTextEvents.count(event.id) && event.obj1)
            wparam = std::wcstol(static_cast<qel::kx::istr*>(event.obj1.get())->c_str(), nullptr, 10);
        found.push_back({event.type, event.id, wparam});
    }
    return found;
}

// The same cache the handlers write to, so tests read here what a handler stored. Records found in
// it should be read under its lock, as cachedIdentityVerification does, because handlers may
// change them meanwhile.
qel::glb::itribe_mgr* tribes(BridgeFixture& bridge) {
    return bridge.manager<qel::glb::itribe_mgr>(L"itribe_mgr");
}

// One row of the slot test: the call is made, the handler's completion line is awaited, then the
// service's recorded arguments and the host's events are compared with the row.
struct SlotCase {
    // Rows hold just the last part, such as L"OnQuitGroup"; completed() puts the class name in
    // front.
    const wchar_t* handler;  // "GroupServiceHandler::On<operation>"
    // Returns the request id, which also appears in the completion line. The tests treat 0 as a
    // request that was not started.
    std::function<std::uint32_t(IImGroup&)> call;
    // Also the label in failure messages. Two rows may share a method: fetching one member and
    // fetching all members both arrive as getGroupMembers.
    std::string method;     // at the service
    // Compared as one exact string. Lists are joined by a space and flags are 1 or 0. Free text
    // loses its outer spaces but not a tab, so L"  New\t " arrives as "New\t", and L"   " is sent
    // as an empty value. Apply and invitation codes keep their spaces: L" apply " stays " apply ".
    std::string arguments;  // as the service records them
    // The complete list in posting order. An empty list states that no event from kGroupEvents may
    // appear, so an extra event fails the row just as a missing one does.
    std::vector<Posted> events;
};

// Most edits of the card expect exactly this one event. The avatar edit expects it first and
// kAvatarChanged after it, so the order of the two is checked too.
const Posted kInfoChanged{ev::type_data, ev::EVT_GROUP_INFO_CHANGED, kGroup};
const Posted kAvatarChanged{ev::type_data, ev::EVT_GROUP_AVATAR_CHANGED, kGroup};

// One row per asynchronous slot but AddGroup and GetUserGroups (their own tests), in order: the
// first two rows bring the group with its members into the cache, which the rest change.
std::vector<SlotCase> slotCases() {
    // Rows build on each other's effects: user 14 is invited in one row and removed in a later
    // one. Insert a new row where the cache holds what it needs. The wparam differs by kind:
    // answers to applications, invitations and the search carry the code 200, the other events the
    // group number.
    return {
        {L"OnGetGroupInfo",
         [](IImGroup& g) { return g.GetGroupInfo(kGroup, 0); },
         "getGroupInfo",
         "groupNumber=77",
         {kInfoChanged}},
        {L"OnGetGroupMembers",
         [](IImGroup& g) { return g.GetGroupMembers(kGroup, 0); },
         "getGroupMembers",
         "groupNumber=77",
         {{0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, kGroup}}},
        {L"OnGetGroupInfos",
         [](IImGroup& g) {
             // Asking for certain groups is still one getUserGroups call that names the caller
             // alone. Neither 77 nor 5 reaches the service, and no group event is expected
             // afterwards.
             return g.GetGroupInfos({kGroup, 5});
         },
         "getUserGroups",
         "caller=10086",
         {}},
        {L"OnApplyUserJoinGroup",
         [](IImGroup& g) { return g.ApplyUserJoinGroup(kGroup, L"  let me in "); },
         "applyUserJoinGroup",
         "groupNumber=77,applicationContent=let me in",
         {{0, ev::EVT_APPLY_JOIN_GROUP_RESULT, 200}}},
        {L"OnAcceptUserApplyGroup",
         [](IImGroup& g) { return g.AcceptUserApplyGroup(12, L" apply ", kGroup); },
         "acceptUserApplyGroup",
         "reqUserNumber=12,applyCode= apply ,groupNumber=77",
         {{0, ev::EVT_ACCEPT_GROUP_APPLY_RESULT, 200}}},
        {L"OnRefuseUserApplyGroup",
         [](IImGroup& g) { return g.RefuseUserApplyGroup(13, L" apply ", kGroup, true, L"  no  "); },
         "refuseUserApplyGroup",
         "reqUserNumber=13,applyCode= apply ,groupNumber=77,foreverRefuse=1,refuseContent=no",
         {{0, ev::EVT_REFUSE_GROUP_APPLY_RESULT, 200}}},
        {L"OnQuitGroup",
         [](IImGroup& g) { return g.QuitGroup(kGroup + 1); },
         "quitGroup",
         "groupNumber=78",
         {{ev::type_data, ev::EVT_GROUP_REMOVED, kGroup + 1}}},
        {L"OnDissolveGroup",
         [](IImGroup& g) { return g.DissolveGroup(kGroup + 2); },
         "dissolveGroup",
         "groupNumber=79",
         {{ev::type_data, ev::EVT_GROUP_REMOVED, kGroup + 2}}},
        {L"OnInviteUserJoinGroup",
         [](IImGroup& g) { return g.InviteUserJoinGroup(kGroup, 14, L" hi "); },
         "inviteUserJoinGroup",
         "groupNumber=77,reqUserNumber=14,remark=hi",
         {{ev::type_data, ev::EVT_GROUP_MEMBER_ADDED, kGroup}}},
        {L"OnInviteUsersJoinGroup",
         [](IImGroup& g) {
             // The numbers are deliberately not in ascending order: "16 15" shows that the list is
             // sent as given, not sorted. Inviting several users expects no group event, whereas
             // inviting a single one expects EVT_GROUP_MEMBER_ADDED.
             return g.InviteUsersJoinGroup(kGroup, {16, 15}, L"hi");
         },
         "inviteUsersJoinGroup",
         "groupNumber=77,reqUserNumbers=16 15,remark=hi",
         {}},
        {L"OnAcceptGroupInviteUser",
         [](IImGroup& g) { return g.AcceptGroupInviteUser(L" inv ", kGroup, kMember); },
         "acceptGroupInviteUser",
         "invitationCode= inv ,groupNumber=77,reqUserNumber=9",
         {{0, ev::EVT_ACCEPT_GROUP_INVITE_RESULT, 200}}},
        {L"OnRefuseGroupInviteUser",
         [](IImGroup& g) { return g.RefuseGroupInviteUser(L"inv", kGroup, kMember, false, L" later "); },
         "refuseGroupInviteUser",
         "invitationCode=inv,groupNumber=77,reqUserNumber=9,foreverRefuse=0,refuseContent=later",
         {{0, ev::EVT_REFUSE_GROUP_INVITE_RESULT, 200}}},
        {L"OnRemoveMemberFromGroup",
         [](IImGroup& g) { return g.RemoveMemberFromGroup(kGroup, 14); },
         "removeMemberFromGroup",
         "groupNumber=77,reqUserNumber=14",
         {{0, ev::EVT_GROUP_MEMBER_REMOVED, kGroup}}},
        {L"OnSetupManager",
         [](IImGroup& g) { return g.SetupManager(kGroup, kMember); },
         "setupManager",
         "groupNumber=77,reqUserNumber=9",
         {{ev::type_data, ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, kGroup}}},
        {L"OnCancelManager",
         [](IImGroup& g) { return g.CancelManager(kGroup, kMember); },
         "cancelManager",
         "groupNumber=77,reqUserNumber=9",
         {{ev::type_data, ev::EVT_GROUP_MANAGER_CANCELED, kGroup}}},
        {L"OnOpenGroupInvitation",
         [](IImGroup& g) { return g.OpenGroupInvitation(kGroup); },
         "openGroupInvitation",
         "groupNumber=77",
         {kInfoChanged}},
        {L"OnCloseGroupInvitation",
         [](IImGroup& g) { return g.CloseGroupInvitation(kGroup); },
         "closeGroupInvitation",
         "groupNumber=77",
         {kInfoChanged}},
        {L"OnForbidTalkGroup",
         [](IImGroup& g) { return g.ForbidTalkGroup(kGroup, 60); },
         "forbidTalkGroup",
         "groupNumber=77,duration=60",
         {}},
        {L"OnForbidTalkGroupUser",
         [](IImGroup& g) { return g.ForbidTalkGroupUser(kGroup, kMember, 60); },
         "forbidTalkGroupUser",
         "groupNumber=77,reqUserNumber=9,duration=60",
         {}},
        {L"OnSetupReminder",
         [](IImGroup& g) { return g.SetupReminder(kGroup); },
         "setupReminder",
         "groupNumber=77",
         {kInfoChanged}},
        {L"OnCancelReminder",
         [](IImGroup& g) { return g.CancelReminder(kGroup); },
         "cancelReminder",
         "groupNumber=77",
         {kInfoChanged}},
        {L"OnEditGroupName",
         [](IImGroup& g) { return g.EditGroupName(kGroup, L"  New\t "); },
         "editGroupName",
         "groupNumber=77,groupName=New\t",
         {kInfoChanged}},
        {L"OnEditGroupSynopsis",
         [](IImGroup& g) { return g.EditGroupSynopsis(kGroup, L"   "); },
         "editGroupSynopsis",
         "groupNumber=77,synopsis=",
         {kInfoChanged}},
        {L"OnEditGroupBulletin",
         [](IImGroup& g) { return g.EditGroupBulletin(kGroup, L" news "); },
         "editGroupBulletin",
         "groupNumber=77,bulletin=news",
         {kInfoChanged}},
        {L"OnEditGroupIdentityVerification",
         [](IImGroup& g) {
             // The enum travels as its number, here 1. The test with the held card edits this same
             // field to another value.
             return g.EditGroupIdentityVerification(
                 kGroup, parlo::types::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED);
         },
         "editGroupIdentityVerification",
         "groupNumber=77,identityVerification=1",
         {kInfoChanged}},
        {L"OnEditGroupAvatar",
         [](IImGroup& g) { return g.EditGroupAvatar(kGroup, L" face.png "); },
         "editGroupAvatar",
         "groupNumber=77,avatar=face.png",
         {kInfoChanged, kAvatarChanged}},
        {L"OnUpgradeToInternalGroup",
         [](IImGroup& g) { return g.UpgradeToInternalGroup(kGroup, 3); },
         "upgradeToInternalGroup",
         "groupNumber=77,enterId=3",
         {kInfoChanged}},
        {L"OnEditGroupAttribute",
         [](IImGroup& g) {
             // Sent as a number too: the public attribute is recorded as 2.
             return g.EditGroupAttribute(kGroup, parlo::types::GroupAttribute::GROUP_ATTRIBUTE_PUBLIC);
         },
         "editGroupAttribute",
         "groupNumber=77,attribute=2",
         {kInfoChanged}},
        {L"OnSetGroupAlias",
         [](IImGroup& g) { return g.SetGroupAlias(kGroup, L" a "); },
         "setGroupAlias",
         "groupNumber=77,groupAlias=a",
         {kInfoChanged}},
        {L"OnGetGroupMember",
         [](IImGroup& g) { return g.GetGroupMember(kGroup, kMember); },
         "getGroupMembers",
         "groupNumber=77",
         {{0, ev::EVT_GET_GROUP_MEMBER_SUCCESS, kGroup}}},
        {L"OnSearchGroup",
         [](IImGroup& g) { return g.SearchGroup(L" Seventy "); },
         "searchGroup",
         "searchKey=Seventy",
         {{0, ev::EVT_FIND_GROUP_RESULT, 200}}},
        {L"OnSetForbidTalkGroup",
         [](IImGroup& g) { return g.SetForbidTalkGroup(kGroup, 1); },
         "setForbidTalkGroup",
         "groupNumber=77,forbidTalk=1",
         {}},
        {L"OnAddBlacklist",
         [](IImGroup& g) {
             // Both users travel in one call, joined as "4 8". The row that removes from the
             // whitelist covers the empty list, which is still sent, with nothing after
             // "reqUserNumberList=".
             return g.AddBlacklist(kGroup, {4, 8}, 60);
         },
         "addBlacklist",
         "groupNumber=77,reqUserNumberList=4 8,duration=60",
         {{0, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, kGroup}}},
        {L"OnRemoveBlacklist",
         [](IImGroup& g) { return g.RemoveBlacklist(kGroup, {8}); },
         "removeBlacklist",
         "groupNumber=77,reqUserNumberList=8",
         {{0, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS, kGroup}}},
        {L"OnAddWhitelist",
         [](IImGroup& g) { return g.AddWhitelist(kGroup, {6}); },
         "addWhitelist",
         "groupNumber=77,reqUserNumberList=6",
         {{0, ev::EVT_ADD_GROUP_WHITELIST_SUCCESS, kGroup}}},
        {L"OnRemoveWhitelist",
         [](IImGroup& g) { return g.RemoveWhitelist(kGroup, {}); },
         "removeWhitelist",
         "groupNumber=77,reqUserNumberList=",
         {{0, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS, kGroup}}},
        {L"OnGetUserTalkStatusGroup",
         [](IImGroup& g) { return g.GetUserTalkStatusGroup(kGroup, kMember); },
         "getUserTalkStatusGroup",
         "groupNumber=77,reqUserNumber=9",
         {{0, ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, kGroup}}},
        {L"OnGetGroupConversationPermission",
         [](IImGroup& g) { return g.GetGroupConversationPermission(kGroup); },
         "getGroupConversationPermission",
         "groupNumber=77",
         {{0, ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT, kGroup}}},
        {L"OnUpdateJoinGroupNotificationStatus",
         [](IImGroup& g) {
             // The success event has its group number in a text object, so the 77 compared here is
             // the one groupEvents reads from that text.
             return g.UpdateJoinGroupNotificationStatus(kGroup, parlo::types::GroupNotifyState::ENABLED);
         },
         "updateJoinGroupNotificationStatus",
         "groupNumber=77,groupNotifyState=1",
         {{0, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS, kGroup}}},
        {L"OnUpdateLeaveGroupNotificationStatus",
         [](IImGroup& g) {
             // Switching off is recorded as 0 and expects the success event just as switching on
             // does, so the state cannot be told from the event id.
             return g.UpdateLeaveGroupNotificationStatus(kGroup, parlo::types::GroupNotifyState::DISABLED);
         },
         "updateLeaveGroupNotificationStatus",
         "groupNumber=77,groupNotifyState=0",
         {{0, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS, kGroup}}},
        {L"OnGetGroupNoticeSets",
         [](IImGroup& g) { return g.GetGroupNoticeSets(kGroup); },
         "getGroupNoticeSetsResult",
         "groupNumber=77",
         {{0, ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS, kGroup}}},
    };
}

// Waits for the handler's completion line of request `id`.
bool completed(BridgeFixture& bridge, const wchar_t* handler, std::uint32_t id) {
    // For the handler L"OnQuitGroup" and id 42 the line is "GroupServiceHandler::OnQuitGroup
    // success. reqid: 42". Including the id matters because the same handler runs for several
    // requests in this process, and a line left by an earlier one must not count.
    return bridge.host().wait_for_line(std::wstring(L"GroupServiceHandler::") + handler +
                                       L" success. reqid: " + std::to_wstring(id));
}

// All rows run in one test because later rows need the cache the earlier ones filled. A failed
// ASSERT therefore ends the whole table, while a failed EXPECT lets the remaining rows run.
TEST(GroupRoundTrip, EveryAsynchronousSlotReachesItsServiceMethodAndPostsItsHandlersEvents) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    ASSERT_NE(service.facade, nullptr);
    ASSERT_TRUE(service.bridge.real_global_data());
    // Another test may have left the group in the process-wide cache. Removing it makes the first
    // row start from an unknown group, whatever ran before.
    tribes(service.bridge)->remove_tribe(kGroup);
    for (const SlotCase& slot : slotCases()) {
        SCOPED_TRACE(slot.method);
        // Has to come before the call: handlers post while the test goes on, so clearing
        // afterwards could drop the very event the row expects.
        service.bridge.host().clear_events();
        // The method may have been called by an earlier row. With one getGroupMembers call already
        // recorded, for example, the later row must see exactly two.
        const std::size_t before = service.calls(slot.method).size();
        const std::uint32_t id = slot.call(*service.facade);
        ASSERT_NE(id, 0u);
        // Waiting for the completion line first means the request has been answered, so its call
        // is in the service's records by the time they are read.
        ASSERT_TRUE(completed(service.bridge, slot.handler, id));
        // The completion line alone is not taken as proof that the events have arrived. This wait
        // looks at the id only; type, wparam, order and extra events are left to the comparison at
        // the end of the loop.
        for (const Posted& expected : slot.events)
            EXPECT_TRUE(service.bridge.host().wait_for_event(expected.id));
        const auto calls = service.calls(slot.method);
        // A fatal check, because back() on an empty vector is undefined. It also shows that one
        // facade call leads to exactly one call at the service.
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), slot.arguments);
        EXPECT_EQ(groupEvents(service.bridge), slot.events);
    }
}

// Follows one creation from the facade's arguments to the service's record, the success event and
// the cache, then asks for the user's group list.
TEST(GroupRoundTrip, AddGroupSendsTheTrimmedNameAndTheMembersWithoutTheSignedInUser) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    auto* account = service.bridge.manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    ASSERT_NE(account, nullptr);
    // The user number is set by hand so that AddGroup has a known own number to leave out of the
    // member list. It is written under the account's lock because other threads may use the same
    // record.
    account->lock();
    account->user->user_id = bridge_test::kUserId;
    account->unlock();
    service.bridge.host().clear_events();
    // Not const on purpose: the facade trims the name in place, and the caller sees L"Team"
    // afterwards.
    std::wstring name = L"  Team  ";
    // The own number is in the list twice and both must go, while 7 and 9 keep their order: the
    // service records "7 9". The caller's list stays as it was.
    const Users members{7, bridge_test::kUserId, 9, bridge_test::kUserId};
    // The 256 is recorded as internal=1. Its lowest byte is zero, so code that narrowed the value
    // to one byte would send 0 instead.
    const std::uint32_t id = service.facade->AddGroup(name, 256, 3, true, L"av", members);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(name, L"Team");
    EXPECT_EQ(members, (Users{7, bridge_test::kUserId, 9, bridge_test::kUserId}));
    const auto added = service.bridge.host().wait_for_event(ev::EVT_ADD_GROUP_SUCCESS);
    ASSERT_TRUE(added);
    // The new group is cached with its card and its first members.
    const auto created = static_cast<std::uint32_t>(added->wparam);
    ASSERT_NE(tribes(service.bridge)->find_tribe(created), nullptr);
    EXPECT_TRUE(tribes(service.bridge)->has_tribe_member(created, 7));
    // Comparing the whole vector checks two things at once: the arguments, and that the group was
    // created by a single call.
    EXPECT_EQ(service.calls("addGroup"),
              (std::vector<std::string>{
                  "groupName=Team,internal=1,enterId=3,openInvitation=1,avatar=av,userNumbers=7 9"}));

    ASSERT_NE(service.facade->GetUserGroups(), 0u);
    const auto listed = service.bridge.host().wait_for_event(ev::EVT_GET_USER_GROUPS_SUCCESS);
    ASSERT_TRUE(listed);
    // The list result concerns no single group, so its wparam is 0 rather than a group number.
    EXPECT_EQ(listed->wparam, 0);
}

// A refused answer arrives under the same event id as a successful one. The host has to tell them
// apart by wparam, 200 in the slot test and 1714 here, and finds the text in the attached object.
TEST(GroupRoundTrip, RefusedAnswersToApplicationsAndInvitationsCarryTheServicesText) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    struct Case {
        std::string method;
        std::function<std::uint32_t(IImGroup&)> call;
        int32_t event;
    };
    // User 12 and group 77 in every call, each in its operation's own places.
    const std::vector<Case> cases = {
        {"acceptUserApplyGroup", [](IImGroup& g) { return g.AcceptUserApplyGroup(12, L"a", kGroup); },
         ev::EVT_ACCEPT_GROUP_APPLY_RESULT},
        {"refuseUserApplyGroup",
         [](IImGroup& g) { return g.RefuseUserApplyGroup(12, L"a", kGroup, false, L"x"); },
         ev::EVT_REFUSE_GROUP_APPLY_RESULT},
        {"acceptGroupInviteUser", [](IImGroup& g) { return g.AcceptGroupInviteUser(L"i", kGroup, 12); },
         ev::EVT_ACCEPT_GROUP_INVITE_RESULT},
        {"refuseGroupInviteUser",
         [](IImGroup& g) { return g.RefuseGroupInviteUser(L"i", kGroup, 12, true, L"x"); },
         ev::EVT_REFUSE_GROUP_INVITE_RESULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Must be set before the call, or the service would answer normally. It applies to this
        // test's own store, so the next test starts without refusals.
        service.store->refuse(c.method, {1714, "already handled"});
        ASSERT_NE(c.call(*service.facade), 0u);
        const auto answered = service.bridge.host().wait_for_event(c.event);
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->type, 0);
        EXPECT_EQ(answered->wparam, 1714);
        // The event's obj1 holds the outcome and lparam repeats its address. Use the pointer only
        // while the event, and with it obj1, is still there.
        auto* outcome = static_cast<qel::pub::IGroupOpResult*>(answered->obj1.get());
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(answered->lparam, reinterpret_cast<intptr_t>(outcome));
        EXPECT_EQ(outcome->userNumber, 12u);
        EXPECT_EQ(outcome->groupNumber, kGroup);
        EXPECT_STREQ(outcome->message->c_str(), L"already handled");
    }
}

// Holding the replies keeps requests pending, so a repeated call meets an unfinished one instead
// of a finished one.
TEST(GroupRoundTrip, HeldRequestsAreJoinedAndLookupsFetchAnUncachedMemberOnce) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    // Set before any request goes out. If the first reply came back at once, the second call would
    // start a new request and nothing would be left to join.
    service.bridge.rpc().set_reply_delay(loopback::kHeldReplies);

    const std::uint32_t talk = service.facade->GetUserTalkStatusGroup(kGroup, kMember);
    // The same id means that the second caller shares the pending request. The count further down
    // confirms that the service saw a single call.
    EXPECT_EQ(service.facade->GetUserTalkStatusGroup(kGroup, kMember), talk);

    qel::glb::itribe_member_info* member = nullptr;
    // False means that the member is not in the cache; the out pointer stays null and a fetch is
    // started. The second identical call joins that fetch, which is why "groupNumber=81" is
    // expected once.
    EXPECT_FALSE(service.facade->GetGroupMemberCachedOrFetch(kGroup + 4, 12, 0, &member));
    EXPECT_FALSE(service.facade->GetGroupMemberCachedOrFetch(kGroup + 4, 12, 0, &member));
    EXPECT_EQ(member, nullptr);
    qel::kx::istr* name = nullptr;
    // Unlike the member lookup, this one hands back an empty string object on a miss instead of
    // leaving the pointer null. The caller owns that reference and has to release it.
    EXPECT_FALSE(service.facade->GetGroupMemberInfoCachedOrFetch(kGroup + 5, 12, 0, &name));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->c_str(), L"");
    name->release();

    // Setting the delay to zero lets the held replies go, and the waits below depend on that.
    service.bridge.rpc().set_reply_delay(0ms);
    EXPECT_TRUE(service.bridge.host().wait_for_line(
        L"GroupServiceHandler::OnGetUserTalkStatusGroup success. reqid: " + std::to_wstring(talk)));
    // Both fetches answer (neither group is stored: the SDK has no members to keep after the
    // answer) before the process may end.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(bridge_test::kStateLimit);
    // A single wait could return on the first failure, so the count is polled until both are in.
    // The deadline keeps a lost answer from blocking the run for good.
    while (service.bridge.host().events(ev::EVT_GET_GROUP_MEMBER_FAILED).size() < 2 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // Three lookups, two of them identical, must end in exactly two failures: one for group 81 and
    // one for 82.
    EXPECT_EQ(service.bridge.host().events(ev::EVT_GET_GROUP_MEMBER_FAILED).size(), 2u);
    EXPECT_EQ(service.calls("getUserTalkStatusGroup").size(), 1u);
    // The two lookups' fetches run side by side.
    auto fetched = service.calls("getGroupMembers");
    // The two fetches may reach the service in either order, so the records are sorted before they
    // are compared.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string>{"groupNumber=81", "groupNumber=82"}));
}

// The cached group's identity verification, read under the cache's lock.
std::int32_t cachedIdentityVerification(qel::glb::itribe_mgr& cache) {
    // The value is copied out while the lock is held, because the record may change or disappear
    // once it is released. An uncached group gives -100, which lets a caller tell a missing group
    // from a stored setting.
    cache.lock();
    const qel::glb::itribe_info* group = cache.find_tribe(kGroup);
    const std::int32_t value = group ? group->identity_verification : -100;
    cache.unlock();
    return value;
}

// Waits (generously) until the service has run `count` calls of `method`.
bool waitForCalls(const GroupService& service, const std::string& method, std::size_t count) {
    // Polls what the service has recorded, not what the bridge has received, so it also works
    // while the replies are held back.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(bridge_test::kStateLimit);
    while (service.calls(method).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // Counts once more after the loop, so a call that arrives just as the time runs out is still
    // accepted.
    return service.calls(method).size() >= count;
}

// Plays out a race in fixed order: the service reads the card, an edit is made and answered, and
// only then does the older card arrive. The cached group must keep the edited value.
TEST(GroupRoundTrip, ACardReadBeforeAnEditThatAnswersAfterItLeavesTheEditedValue) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    qel::glb::itribe_mgr* cache = tribes(service.bridge);
    ASSERT_NE(cache, nullptr);
    service.bridge.host().clear_events();
    ASSERT_NE(service.facade->GetGroupInfo(kGroup, 0), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GROUP_INFO_CHANGED));
    constexpr auto kEdited = parlo::types::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_REFUSE;
    // Makes sure the edited value is not there already. If it were, the later checks would pass
    // without the edit having done anything.
    ASSERT_NE(cachedIdentityVerification(*cache), static_cast<std::int32_t>(kEdited));

    // The card is read at the service before the edit reaches it, and its answer is held.
    const std::size_t fetched = service.calls("getGroupInfo").size();
    service.bridge.rpc().set_reply_delay(loopback::kHeldReplies);
    const std::uint32_t held = service.facade->GetGroupInfo(kGroup, 0);
    ASSERT_NE(held, 0u);
    // Without this wait the edit could reach the service before the card is read. The held answer
    // would then already contain the new value and the test would prove nothing.
    ASSERT_TRUE(waitForCalls(service, "getGroupInfo", fetched + 1));
    // A short delay of its own lets the edit answer while the card's answer stays held.
    service.bridge.rpc().set_reply_delay(1ms);
    // The first fetch has already posted this event id. Clearing makes the next wait see the
    // edit's event and not that one.
    service.bridge.host().clear_events();
    ASSERT_NE(service.facade->EditGroupIdentityVerification(kGroup, kEdited), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GROUP_INFO_CHANGED));
    EXPECT_EQ(cachedIdentityVerification(*cache), static_cast<std::int32_t>(kEdited));
    // A fetch asked after the edit joins the held one, whose answer is still the older read.
    EXPECT_EQ(service.facade->GetGroupInfo(kGroup, 0), held);

    // The edit's own event would satisfy the next wait at once, so it is cleared before the held
    // card is released.
    service.bridge.host().clear_events();
    service.bridge.rpc().set_reply_delay(0ms);
    // The late card still posts its change event. Waiting for it ensures that the old answer has
    // been processed before the cache is read for the last time.
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GROUP_INFO_CHANGED));
    EXPECT_EQ(cachedIdentityVerification(*cache), static_cast<std::int32_t>(kEdited));
}

// The failure has to name the group, or a host with several requests under way could not tell
// which one failed.
TEST(GroupRoundTrip, AGroupTheServiceDoesNotKnowIsReportedWithItsNumber) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    service.bridge.host().clear_events();
    // With 1 as the second argument the group's members are fetched as well, as cachedAfresh
    // relies on. For an unknown group that second fetch must not happen, and the last check of
    // this test looks for it.
    ASSERT_NE(service.facade->GetGroupInfo(999, 1), 0u);
    const auto failed = service.bridge.host().wait_for_event(ev::EVT_GET_GROUP_INFO_RESULT);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->wparam, 999);
    EXPECT_EQ(failed->lparam, 0);
    // Looked at after the failure event has arrived, so the request has been answered by then.
    EXPECT_TRUE(service.bridge.host().events(ev::EVT_GROUP_INFO_CHANGED).empty());
    EXPECT_TRUE(service.calls("getGroupMembers").empty());
}

// Block reads return their result directly instead of posting it. An unknown group still gives a
// result object, with a null info or an empty member list, so callers have to test the content and
// not just the pointer.
TEST(GroupRoundTrip, BlockReadsHandBackTheSdksRecords) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    // The Block read answers from the SDK's local data, which the group's fetch fills.
    ASSERT_NE(service.facade->GetGroupInfo(kGroup, 0), 0u);
    // The block read follows at once, so it has to wait until the fetched card is in place; asking
    // earlier could find no record.
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GROUP_INFO_CHANGED));
    const auto known = service.facade->GetGroupInfoBlock(kGroup);
    ASSERT_NE(known, nullptr);
    ASSERT_NE(known->info, nullptr);
    EXPECT_EQ(known->info->groupNumber, kGroup);
    const auto unknown = service.facade->GetGroupInfoBlock(999);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->info, nullptr);
    const auto members = service.facade->GetGroupMembersBlock(999, 0);
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(members->members.empty());
}

}  // namespace

namespace {

// A pushed change notice of the group module: a business message from a service sender.
proto::SendMsgRequest groupNotice(const std::string& id, const std::string& code, const std::string& data) {
    // Puts code and data into the JSON text without escaping. The data has to be a complete JSON
    // value and the code must not contain quotes. A code of "group_member_add" with data
    // {"groupNumber":77} ends in "eventCode":"group_member_add","data":{"groupNumber":77}}.
    proto::SendMsgRequest request;
    // Protobuf's mutable accessors return pointers into the request, which keeps ownership. They
    // must not be freed, and must not be used after the request is gone.
    auto* payload = request.mutable_payload();
    payload->set_msg_id(id);
    payload->mutable_from()->set_id(10000);
    payload->mutable_from()->set_session_type(4);
    auto* receiver = payload->add_to();
    receiver->set_id(bridge_test::kUserId);
    receiver->set_session_type(1);
    payload->set_msg_type(proto::MSG_TYPE_BIZ);
    payload->set_content(R"({"msgType":0,"bizTypeCode":"group","eventCode":")" + code + R"(","data":)" +
                         data + "}");
    return request;
}

// Checks the list in three steps: a good answer fills the empty cache, a refused one changes the
// list state but not the groups, and a last good one clears up for the tests that follow.
TEST(GroupRoundTrip, TheUsersGroupsFillTheCacheAndAFailedListKeepsIt) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    qel::glb::itribe_mgr* cache = tribes(service.bridge);
    ASSERT_NE(cache, nullptr);
    // Empties the cache, so the three groups counted below can only have come from this list and
    // not from an earlier test.
    cache->destroy();
    service.bridge.host().clear_events();

    ASSERT_NE(service.facade->GetUserGroups(), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GET_USER_GROUPS_SUCCESS));
    // The groups 77, 78 and 79 that GroupService put into the store.
    EXPECT_EQ(cache->get_tribe_count(), 3);
    for (std::uint32_t number : {kGroup, kGroup + 1, kGroup + 2}) {
        // The cache hands out a string reference that has to be released after use, which the end
        // of the loop does.
        qel::kx::istr* name = nullptr;
        ASSERT_TRUE(cache->get_tribe_name(number, &name)) << number;
        EXPECT_STREQ(name->c_str(), L"Seventy-seven");
        name->release();
    }
    // The state is 1 after a list that arrived and 2 after one that failed. The group count alone
    // could not show the failure, since it stays at three.
    EXPECT_EQ(cache->get_list_state(), 1);

    service.store->refuse("getUserGroups", {1502, "refused"});
    ASSERT_NE(service.facade->GetUserGroups(), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GET_USER_GROUPS_FAILED));
    EXPECT_EQ(cache->get_tribe_count(), 3);
    EXPECT_EQ(cache->get_list_state(), 2);

    // The failed list is kept for a retry seconds later; a list answered now takes it back, so
    // it does not land in a later case.
    service.store->allow("getUserGroups");
    // The first list already posted the success event, and without clearing it the last wait would
    // return before the new answer.
    service.bridge.host().clear_events();
    ASSERT_NE(service.facade->GetUserGroups(), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GET_USER_GROUPS_SUCCESS));
}

// The signed-in account named as the bridge's own user and group kGroup fetched afresh with its
// members into the cache: the cache, or null when either failed.
qel::glb::itribe_mgr* cachedAfresh(GroupService& service) {
    // The pushed notices compare users with this account, so its number has to match the one the
    // fixture signed in with.
    auto* account = service.bridge.manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    if (!account) return nullptr;
    account->lock();
    account->user->user_id = bridge_test::kUserId;
    account->unlock();
    qel::glb::itribe_mgr* cache = tribes(service.bridge);
    // Drops what an earlier test may have changed, so the member rows come from this test's store.
    cache->remove_tribe(kGroup);
    // The wait is for the members' event, since the card alone does not bring the member rows that
    // the callers check. An id of 0 skips the wait, as no answer would come.
    if (service.facade->GetGroupInfo(kGroup, 1) == 0u ||
        !service.bridge.host().wait_for_event(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS))
        return nullptr;
    return cache;
}

// Pushes the same kind of notice twice. Another user's arrival is written straight into the cached
// group; the signed-in user's own arrival makes the bridge fetch the group's card.
TEST(GroupRoundTrip, APushedMemberOfAnotherUserJoinsTheCachedGroupAndTheOwnUserFetchesIt) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    qel::glb::itribe_mgr* cache = cachedAfresh(service);
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->has_tribe_member(kGroup, kMember));
    service.bridge.host().clear_events();

    // User 12 is not in the store, so the member found in the cache afterwards can only come from
    // the notice itself.
    signedIn.lc.push(
        proto::CID_SendMsg,
        groupNotice(
            "group-add-1", "group_member_add",
            R"({"groupNumber":77,"userNumber":12,"nickName":"Twelve","memberIdentity":0,"version":2})"),
        {bridge_test::kUserId, {}});
    const auto added = service.bridge.host().wait_for_event(ev::EVT_GROUP_MEMBER_ADDED);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->type, ev::type_data);
    EXPECT_EQ(added->wparam, kGroup);
    // The lparam names the new member and the wparam the group, so the host can update a single
    // row.
    EXPECT_EQ(added->lparam, 12);
    EXPECT_TRUE(cache->has_tribe_member(kGroup, 12));

    // Counted beforehand because cachedAfresh has already fetched the card at least once.
    const std::size_t fetched = service.calls("getGroupInfo").size();
    service.bridge.host().clear_events();
    signedIn.lc.push(proto::CID_SendMsg,
                     groupNotice("group-add-2", "group_member_add",
                                 R"({"groupNumber":77,"userNumber":)" + std::to_string(bridge_test::kUserId) +
                                     R"(,"nickName":"Me","memberIdentity":0,"version":3})"),
                     {bridge_test::kUserId, {}});
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::EVT_GROUP_INFO_CHANGED));
    EXPECT_EQ(service.calls("getGroupInfo").size(), fetched + 1);
    // Checked after the card has arrived, so the own notice has been handled by then and would
    // have posted its event.
    EXPECT_TRUE(service.bridge.host().events(ev::EVT_GROUP_MEMBER_ADDED).empty());
}

// The local service's change notices on the long connection, as it pushes them: the member the
// signed-in user removed leaves the cached group once more by the notice (a data event, the
// answer's is a service event), another member who quit leaves it, and the group the user was
// removed from is forgotten.
TEST(GroupRoundTrip, TheServicesChangeNoticesTakeMembersAndGroupsOutOfTheCache) {
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    const loopback::GroupChangeListener push = loopback::push_group_changes(signedIn.lc);
    // Installs the service again over the same stores, this time with the listener. The groups and
    // recorded calls stay, and commands such as a removal now also send their change notice over
    // the long connection.
    loopback::install_group_service(service.bridge.rpc(), service.store, service.groups, {}, push);
    constexpr std::uint32_t kThird = 12;
    // A copy of the stored card, so putting the group back with a third member does not read from
    // the record being replaced.
    loopback::group_rpc::GroupInfo card = *service.groups->card(kGroup);
    service.groups->put_group(card, {GroupService::row(bridge_test::kUserId), GroupService::row(kMember),
                                     GroupService::row(kThird)}, 1);
    qel::glb::itribe_mgr* cache = tribes(service.bridge);
    // The member list has changed in the store, so the group is dropped here and fetched again
    // with all three members.
    cache->remove_tribe(kGroup);
    ASSERT_NE(service.facade->GetGroupInfo(kGroup, 1), 0u);
    ASSERT_TRUE(service.bridge.host().wait_for_event(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS));
    ASSERT_TRUE(cache->has_tribe_member(kGroup, kMember));
    ASSERT_TRUE(cache->has_tribe_member(kGroup, kThird));
    service.bridge.host().clear_events();

    // The type has to match as well as the id. The removal's own answer posts the same id with
    // type 0, as the slot table shows, and a wait on the id alone could take that answer for the
    // notice.
    const auto data_event = [&](std::int32_t id, std::uint32_t group, std::uint32_t user) {
        return service.bridge.host().wait_for_event(id, [&](const HostEvent& event) {
            return event.type == ev::type_data && event.wparam == group && event.lparam == user;
        });
    };
    ASSERT_NE(service.facade->RemoveMemberFromGroup(kGroup, kMember), 0u);
    EXPECT_TRUE(data_event(ev::EVT_GROUP_MEMBER_REMOVED, kGroup, kMember)) << "the removal's notice";
    EXPECT_FALSE(cache->has_tribe_member(kGroup, kMember));

    // Another member quits (the service tells the members left and the one who quit).
    push(loopback::member_removed(kGroup, 3, kThird, {bridge_test::kUserId, kThird}));
    EXPECT_TRUE(data_event(ev::EVT_GROUP_MEMBER_REMOVED, kGroup, kThird));
    EXPECT_FALSE(cache->has_tribe_member(kGroup, kThird));
    // Guards against a handler that removes more than the user who quit.
    EXPECT_TRUE(cache->has_tribe_member(kGroup, bridge_test::kUserId));

    // The signed-in user is removed by another: the group goes.
    push(loopback::member_removed(kGroup, 4, static_cast<std::int32_t>(bridge_test::kUserId),
                                  {bridge_test::kUserId}));
    // No single member is concerned when the whole group goes, so the lparam is 0.
    EXPECT_TRUE(data_event(ev::EVT_GROUP_REMOVED, kGroup, 0));
    qel::kx::istr* name = nullptr;
    EXPECT_FALSE(cache->get_tribe_name(kGroup, &name));
    // The lookup may hand out a string even when it finds no group, so the reference is released
    // whenever there is one.
    if (name) name->release();
}

// Each change notice the local service pushes for the changes others make reaches the cached
// group as that change: a role, a member's ban, the whole group's ban, a card field, the type, the
// own reminder, a new member, a new group (the store changed as the service's command changes it,
// the notice made by the same description the command uses).
TEST(GroupRoundTrip, EachChangeNoticeOfTheServiceReachesTheCachedGroup) {
    // Each case changes the store, checks that the cache does not show the change yet, pushes the
    // notice and waits for its event before reading the cache again.
    bridge_test::SignedInBridge& signedIn = signedInWithGroups();
    ASSERT_TRUE(signedIn.signedIn);
    GroupService service(signedIn.bridge);
    const loopback::GroupChangeListener push = loopback::push_group_changes(signedIn.lc);
    namespace shared_rpc = ::pro::ferlo::cross::shared::service;
    using Card = loopback::group_rpc::GroupInfo;
    using Row = loopback::group_rpc::GroupMember;
    constexpr std::uint32_t kThird = 12;
    // The recipients of each notice: the signed-in user alone.
    const std::vector<std::uint32_t> me{bridge_test::kUserId};
    qel::glb::itribe_mgr* cache = cachedAfresh(service);
    ASSERT_NE(cache, nullptr);
    // What the cache holds of a group, read under its lock.
    const auto cached = [&](std::uint32_t group, const std::function<std::int64_t(qel::glb::itribe_info&)>& read) {
        // The read function runs while the lock is held, so it should just copy a number out. A
        // group that is not cached gives -100, which none of the cases expects.
        cache->lock();
        qel::glb::itribe_info* found = cache->find_tribe(group);
        const std::int64_t value = found ? read(*found) : -100;
        cache->unlock();
        return value;
    };
    // Filled in by the last case when the store creates the group, and captured by reference so
    // that the same case can read it. It works because the loop calls change before read.
    std::int32_t created = 0;
    // The change function alters the store and describes the change but does not push it. That
    // leaves room for the loop to look at the cache between the two.
    const struct {
        const char* notice;
        std::function<loopback::GroupChange()> change;
        std::int32_t event;
        std::function<std::int64_t()> read;
        std::int64_t expected;
    } cases[] = {
        {"group_member_identity_change",
         [&] {
             // The store returns the version that the change produced, and the notice has to carry
             // that same version.
             const auto v = service.groups->change_member(kGroup, kMember, [](Row& row) {
                 row.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN);
             });
             return loopback::member_identity_changed(kGroup, *v, kMember, 1, me);
         },
         ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED,
         [&] {
             return cached(kGroup, [](qel::glb::itribe_info& g) {
                 // Stays -1 when the member has no role to report, so a missing member cannot pass
                 // for the expected 1.
                 std::int32_t role = -1;
                 return g.get_member_role(kMember, &role) ? role : -1;
             });
         },
         1},
        {"group_member_forbid_change",
         [&] {
             const auto v = service.groups->change_member(kGroup, kMember, [](Row& row) {
                 row.__set_forbidTalk(600);
                 row.__set_expired(600);
             });
             // Sends the row as the store holds it after the change, so the notice and a later
             // fetch would agree on the ban.
             return loopback::members_forbid_changed(kGroup, *v, {*service.groups->member(kGroup, kMember)}, me);
         },
         ev::EVT_GROUP_MEMBER_FORBID_CHANGED,
         [&] {
             return cached(kGroup, [](qel::glb::itribe_info& g) {
                 qel::glb::itribe_member_info* member = g.find_member(kMember);
                 return member ? static_cast<std::int64_t>(member->forbid_talk) : -1;
             });
         },
         600},
        {"group_all_forbid_talk_change",
         [&] {
             const auto v = service.groups->change_card(kGroup, [](Card& card) {
                 card.__set_allForbitTalk(shared_rpc::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_YES);
             });
             return loopback::all_forbid_talk_changed(kGroup, *v, 1, me);
         },
         ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED,
         [&] { return cached(kGroup, [](qel::glb::itribe_info& g) { return g.all_forbid_talk; }); },
         1},
        {"group_info_modify",
         [&] {
             const auto v = service.groups->change_card(kGroup, [](Card& card) {
                 card.__set_openInvitation(shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_ENABLE);
             });
             // The changed field is given as a piece of JSON, name and value without braces, so
             // the notice carries this field and not the whole card.
             return loopback::card_changed(kGroup, *v, "\"openInvitation\":1", me);
         },
         ev::EVT_GROUP_INFO_CHANGED,
         [&] { return cached(kGroup, [](qel::glb::itribe_info& g) { return g.open_invitation; }); },
         1},
        {"group_type_change",
         [&] {
             const auto v = service.groups->change_card(kGroup, [](Card& card) {
                 card.__set_groupType(shared_rpc::GroupType::GROUP_TYPE_INNER);
                 card.__set_enterId(1001);
             });
             return loopback::group_type_changed(kGroup, *v, 1, 1001, me);
         },
         ev::EVT_GROUP_INFO_CHANGED,
         [&] {
             // Packs two fields into the one number a case can compare: type 1 and enterId 1001
             // give 1 * 10000 + 1001 = 11001. If either field were missed, the sum would differ.
             return cached(kGroup, [](qel::glb::itribe_info& g) { return g.tribe_type * 10000 + g.enter_id; });
         },
         11001},
        {"group_setup_modify",
         [&] {
             const auto v = service.groups->change_card(
                 kGroup, [](Card& card) { card.__set_reminder(shared_rpc::Reminder::REMINDER_YES); });
             // Addressed to one user instead of the recipient list, since the reminder is that
             // user's own setting. The expected value is 0, so the check before the push also
             // shows that the cache held something else.
             return loopback::reminder_set_up(kGroup, *v, static_cast<std::int32_t>(bridge_test::kUserId), 0);
         },
         ev::EVT_GROUP_INFO_CHANGED,
         [&] { return cached(kGroup, [](qel::glb::itribe_info& g) { return g.tribe_reminder; }); },
         0},
        {"group_member_add",
         [&] {
             // Adds the third user to the members already stored, unlike put_group, which the test
             // before this one uses to set the whole list.
             const auto v = service.groups->put_members(kGroup, {GroupService::row(kThird)});
             return loopback::member_added(kGroup, *v, *service.groups->member(kGroup, kThird), me);
         },
         ev::EVT_GROUP_MEMBER_ADDED,
         [&] { return static_cast<std::int64_t>(cache->has_tribe_member(kGroup, kThird)); },
         1},
        {"group_create",
         [&] {
             Card card;
             card.__set_name("New");
             // The card has no number yet; the store assigns one and returns it.
             created = service.groups->create_group(card, {GroupService::row(bridge_test::kUserId)});
             // The notice is made from the number, the version and the recipients, without card or
             // members. The bridge has to fetch those, so this case waits for the members' event.
             return loopback::group_created(created, *service.groups->version(created), me);
         },
         ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
         [&] {
             return cached(static_cast<std::uint32_t>(created), [](qel::glb::itribe_info& g) {
                 return static_cast<std::int64_t>(g.has_member(bridge_test::kUserId));
             });
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        service.bridge.host().clear_events();
        // The store changes before the notice goes out, so a handler that answers the notice with
        // a fetch finds the new state.
        const loopback::GroupChange change = c.change();
        // Ties the row to the notice it claims to test, since the code comes from the service's
        // own description.
        ASSERT_EQ(change.event_code, c.notice);
        // Without this check a case could pass on a value that was there from the start. It is
        // fatal because the comparison after the notice would then mean nothing.
        ASSERT_NE(c.read(), c.expected) << "not there before the notice";
        push(change);
        // Matches the group as well as the id, so an event about another group does not end the
        // wait. For the new group the number is known only once the change has been made.
        EXPECT_TRUE(service.bridge.host().wait_for_event(c.event, [&](const HostEvent& event) {
            return event.wparam == change.group;
        }));
        EXPECT_EQ(c.read(), c.expected);
    }
}

}  // namespace
