// The friend facade: what each operation files, the 16-bit flags, and the events of its result
// handlers with the friend operation result they carry.
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "event_recorder.h"
#include "interface/pub/iimfriend.h"
#include "svcbridge/facades.h"
#include "svcbridge/friend_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

using qel::pub::FriendOpResultImpl;
using qel::pub::IImFriend;
using qel::pub::MakeParamList;
using qel::pub::ParamList;
using std::wstring;
using FriendHandler = qel::pub::FriendServiceHandler;

// The lookup fills an untyped pointer, so the type in the cast has to match the interface named in
// the string.
IImFriend& friendFacade() {
    void* found = nullptr;
    EXPECT_TRUE(qel::pub::FindFacade(&found, L"IImFriend"));
    return *static_cast<IImFriend*>(found);
}

// One facade call and the request it must file: the operation's name without the service prefix,
// and the parameters in the order and number types the handler will read.
struct FriendFiling {
    const char* name;
    ParamList params;
    std::function<uint32_t(IImFriend&)> call;
};

// An open request with the name and the arguments as the handler reads them is joined, so
// the facade files exactly these; the flags are filed as the caller's 16-bit values.
TEST(FriendFacade, EveryRequestIsFiledUnderItsNameWithTheArgumentsInOrderAndKind) {
    // Declared before the table because its lambdas capture both texts by reference and run later,
    // in the loop.
    const wstring text = L"hello", code = L"apply-1";
    // The literals' types matter: 5u is filed as an unsigned 32-bit value, int16_t(-2) as a signed
    // 16-bit one. The value -2 would show a lost sign, and 256 would show a flag cut down to one
    // byte.
    const std::vector<FriendFiling> table = {
        {"GetFriends", {}, [](IImFriend& f) { return f.GetFriends(); }},
        {"GetFriendInfo", MakeParamList(5u), [](IImFriend& f) { return f.GetFriendInfo(5); }},
        {"ApplyForFriend", MakeParamList(5u, text, 2u),
         [&](IImFriend& f) { return f.ApplyForFriend(5, text, 2); }},
        {"AcceptUserApplyFriend", MakeParamList(code, 7u, 3u),
         [&](IImFriend& f) { return f.AcceptUserApplyFriend(code, 7, 3); }},
        {"RefuseUserApplyFriend", MakeParamList(code, 7u, int16_t(-2), text),
         [&](IImFriend& f) { return f.RefuseUserApplyFriend(code, 7, -2, text); }},
        {"RemoveFriend", MakeParamList(9u, int16_t(256)),
         [](IImFriend& f) { return f.RemoveFriend(9, 256); }},
        {"EditFriendAlias", MakeParamList(5u, text),
         [&](IImFriend& f) { return f.EditFriendAlias(5, text); }},
        {"SearchFriend", MakeParamList(text), [&](IImFriend& f) { return f.SearchFriend(text); }},
        {"AddFriendGroup", MakeParamList(text), [&](IImFriend& f) { return f.AddFriendGroup(text); }},
        {"EditFriendGroup", MakeParamList(4u, text),
         [&](IImFriend& f) { return f.EditFriendGroup(4, text); }},
        {"RemoveFriendGroup", MakeParamList(4u), [](IImFriend& f) { return f.RemoveFriendGroup(4); }},
        {"TransferFriendToGroup", MakeParamList(4u, 5u),
         [](IImFriend& f) { return f.TransferFriendToGroup(4, 5); }},
    };
    auto& manager = qel::pub::requestMgr();
    uint32_t id = 74000;
    for (const FriendFiling& row : table) {
        const std::string name = std::string("parlo::service::Friend::") + row.name;
        // The id is raised first, so GetFriends is opened as 74001, the next row as 74002 and so
        // on.
        manager.AddRequest(++id, row.params, name);
        // The returned id is the whole check. A call that differs in name, value, order or number
        // type would not join the open request and so would not return its id.
        EXPECT_EQ(row.call(friendFacade()), id) << name;
        // Closed by hand, since no answer arrives in this test.
        manager.RemoveRequest(id);
    }
}

// ---- result handlers (without global data; the stores are tested over the real global data
// in contact_handlers_test.cpp)

struct FriendExpected {
    int32_t type;
    int32_t id;
    intptr_t wparam;
    intptr_t lparam;
    // Null is an expectation of its own: the event must then carry no first object.
    const wchar_t* text = nullptr;  // the first object's text, when it carries one
};

// Makes a result of whichever type a handler takes; the types used here all have the code and
// message fields filled in below. The message is empty unless a test needs the service's text.
template <class R>
std::shared_ptr<R> friendResult(int32_t code, const wchar_t* message = L"") {
    auto made = std::make_shared<R>();
    made->resultcode = code;
    made->resultmsg = message;
    return made;
}

// One answer: the request it belongs to, the handler call and what must come of it. An empty event
// list means that nothing may be posted. A null log text means that the log is not looked at, not
// that it must be empty.
struct Answer {
    const char* operation;
    ParamList params;
    std::function<void(uint32_t)> handle;
    std::vector<FriendExpected> events;
    const wchar_t* logged = nullptr;
};

TEST(FriendHandlers, EachAnswerCompletesItsRequestAndPostsItsEvents) {
    // The handlers get only the request's id and the result, so the friend's number in events and
    // log lines has to come from these filed parameters.
    const ParamList friend5 = MakeParamList(5u);
    const ParamList apply5 = MakeParamList(5u, wstring(L"hi"), 1u);
    const ParamList remove9 = MakeParamList(9u, int16_t(1));
    const std::vector<Answer> table = {
        {"GetFriends",
         {},
         [](uint32_t id) {
             // Code 200 gives event 24185, and the failing code in the next row gives 24186;
             // neither event carries numbers or an object.
             FriendHandler::OnGetFriends(id, friendResult<FriendHandler::FriendsResult>(200));
         },
         {{0, 24185, 0, 0}}},
        {"GetFriends",
         {},
         [](uint32_t id) {
             FriendHandler::OnGetFriends(id, friendResult<FriendHandler::FriendsResult>(60101));
         },
         {{0, 24186, 0, 0}}},
        // Without global data no record can be had for the friend: the failure line, no event.
        {"GetFriendInfo",
         friend5,
         [](uint32_t id) {
             FriendHandler::OnGetFriendInfo(id, friendResult<FriendHandler::FriendInfoResult>(200));
         },
         {},
         L"FriendServiceHandler::OnGetFriendInfo(): failed, friend[5]"},
        {"GetFriendInfo",
         friend5,
         [](uint32_t id) {
             FriendHandler::OnGetFriendInfo(id, friendResult<FriendHandler::FriendInfoResult>(404));
         },
         {},
         L"FriendServiceHandler::OnGetFriendInfo(): failed, friend[5]"},
        {"ApplyForFriend",
         apply5,
         [](uint32_t id) {
             FriendHandler::OnApplyForFriend(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {{0, 24260, 200, 0}}},
        {"ApplyForFriend",
         apply5,
         [](uint32_t id) {
             // The result code becomes wparam and the service's message becomes the event's text
             // object, next to the failure line in the log. With code 200 the same request posts
             // 24260 without a text.
             FriendHandler::OnApplyForFriend(id, friendResult<FriendHandler::BaseResult>(1805, L"refused"));
         },
         {{0, 24261, 1805, 0, L"refused"}},
         L"FriendServiceHandler::OnApplyForFriend(): failed, friend[5]"},
        {"RemoveFriend",
         remove9,
         [](uint32_t id) { FriendHandler::OnRemoveFriend(id, friendResult<FriendHandler::BaseResult>(200)); },
         {{3, 21242, 9, 0}}},
        {"RemoveFriend",
         remove9,
         [](uint32_t id) {
             // Code 1809 has two effects: friend 9 is announced as removed, just as after a
             // success, and then the failure is announced with the code. The order is part of the
             // check. Code 500 in the next row announces the failure alone.
             FriendHandler::OnRemoveFriend(id, friendResult<FriendHandler::BaseResult>(1809));
         },
         {{3, 21242, 9, 0}, {0, 24264, 1809, 0}},
         L"FriendServiceHandler::OnRemoveFriend(): failed, friend[9]"},
        {"RemoveFriend",
         remove9,
         [](uint32_t id) { FriendHandler::OnRemoveFriend(id, friendResult<FriendHandler::BaseResult>(500)); },
         {{0, 24264, 500, 0}},
         L"FriendServiceHandler::OnRemoveFriend(): failed, friend[9]"},
        {"EditFriendAlias",
         {},
         [](uint32_t id) {
             // From here to the end of the table the answers post nothing, for success as well as
             // for the failed group creation. What is left to check is that the request gets
             // completed. The handlers also have to cope with a request filed without parameters.
             FriendHandler::OnEditFriendAlias(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {}},
        {"AddFriendGroup",
         {},
         [](uint32_t id) {
             FriendHandler::OnAddFriendGroup(id, friendResult<FriendHandler::AddFriendGroupResult>(500));
         },
         {}},
        {"EditFriendGroup",
         {},
         [](uint32_t id) {
             FriendHandler::OnEditFriendGroup(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {}},
        {"RemoveFriendGroup",
         {},
         [](uint32_t id) {
             FriendHandler::OnRemoveFriendGroup(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {}},
        {"SortFriendGroup",
         {},
         [](uint32_t id) {
             FriendHandler::OnSortFriendGroup(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {}},
        {"TransferFriendToGroup",
         {},
         [](uint32_t id) {
             FriendHandler::OnTransferFriendToGroup(id, friendResult<FriendHandler::BaseResult>(200));
         },
         {}},
    };
    auto& manager = qel::pub::requestMgr();
    // The tests in this file use separate id ranges, as they share one request manager.
    uint32_t id = 75000;
    for (const Answer& row : table) {
        SCOPED_TRACE(row.operation);
        // Log and recorder are made anew for each row, so counts and events start from nothing.
        // The recorder has to exist before the handler runs, because it registers the host the
        // events are posted to.
        BridgeLog log;
        EventRecorder recorder;
        manager.AddRequest(++id, row.params, std::string("parlo::service::Friend::") + row.operation);
        row.handle(id);
        // Answering must also take the request off the manager's list, whether the result was a
        // success or a failure.
        EXPECT_EQ(manager.GetRequest(id), nullptr);
        const auto events = recorder.events();
        // An assertion rather than an expectation, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(events.size(), row.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, row.events[i].type) << i;
            EXPECT_EQ(events[i].id, row.events[i].id) << i;
            EXPECT_EQ(events[i].wparam, row.events[i].wparam) << i;
            EXPECT_EQ(events[i].lparam, row.events[i].lparam) << i;
            if (row.events[i].text)
                EXPECT_EQ(textOf(events[i].obj1), row.events[i].text) << i;
            else
                EXPECT_EQ(events[i].obj1, nullptr) << i;
        }
        if (row.logged) {
            EXPECT_EQ(log.count(row.logged), 1);
        }
    }
}

// The object a friend event carries as lparam and first payload object.
const FriendOpResultImpl* carried(const PostedEvent& event) {
    // The event names the same object twice, as a number in lparam and as the first payload
    // object. The casts go from the base to the interface and on to the implementation, and are
    // valid only for events that carry this object; null stays null. The pointer is borrowed: the
    // recorder holds the reference, so it may be used only until the recorder is cleared or gone.
    EXPECT_EQ(event.lparam, reinterpret_cast<intptr_t>(event.obj1));
    return static_cast<const FriendOpResultImpl*>(static_cast<qel::pub::IFriendOpResult*>(event.obj1));
}

TEST(FriendHandlers, AcceptAndRefuseCarryTheRequesterAndTheServicesTextOnly) {
    struct Case {
        const char* operation;
        // Both handlers have the same signature, so a plain function pointer will do.
        void (*handle)(uint32_t, std::shared_ptr<FriendHandler::BaseResult>);
        int32_t event;
        // A refusal leads to event 24263 with code 200 and with 1806 alike; only wparam tells the
        // two apart.
        int32_t code;
    } cases[] = {
        {"RefuseUserApplyFriend", FriendHandler::OnRefuseUserApplyFriend, 24263, 200},
        {"RefuseUserApplyFriend", FriendHandler::OnRefuseUserApplyFriend, 24263, 1806},
        {"AcceptUserApplyFriend", FriendHandler::OnAcceptUserApplyFriend, 24262, 200},
    };
    uint32_t id = 75100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        EventRecorder recorder;
        // The two requests have different shapes: accepting files an unsigned 32-bit third value,
        // refusing a 16-bit one followed by a text. The user's number 7 is second in both, and
        // that is the number expected in the object.
        const ParamList params = std::string(c.operation) == "AcceptUserApplyFriend"
                                     ? MakeParamList(wstring(L"code"), 7u, 2u)
                                     : MakeParamList(wstring(L"code"), 7u, int16_t(1), wstring(L"no"));
        qel::pub::requestMgr().AddRequest(++id, params,
                                          std::string("parlo::service::Friend::") + c.operation);
        c.handle(id, friendResult<FriendHandler::BaseResult>(c.code, L"the service's words"));
        const auto events = recorder.events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, c.event);
        EXPECT_EQ(events[0].wparam, c.code);
        const auto* answer = carried(events[0]);
        ASSERT_NE(answer, nullptr);
        // The object was obtained as const, and the cast is there for the call to name().
        EXPECT_EQ(std::wstring(const_cast<FriendOpResultImpl*>(answer)->name()), L"IFriendOpResult");
        EXPECT_EQ(answer->friendNumber, 7u);
        EXPECT_STREQ(answer->message->c_str(), L"the service's words");
        // The message pointer leads to a text inside the object itself, so it lives exactly as
        // long as the object does.
        EXPECT_EQ(answer->message, &answer->messageText);
        // The answer to such a request describes no user, so the number and the profile fields
        // keep their empty values.
        EXPECT_EQ(answer->userNumber, 0u);
        EXPECT_EQ(answer->sex, parlo::types::Sex::SEX_UNKNOWN);
        for (const wstring* text :
             {&answer->nickName, &answer->personalSignature, &answer->avatar, &answer->extend})
            EXPECT_TRUE(text->empty());
    }
}

TEST(FriendHandlers, ASearchCarriesTheFirstUserFoundOrNoObject) {
    auto found = friendResult<FriendHandler::SearchFriendResult>(200);
    // Three users are found, but the event has room for one. The nickname is derived from the
    // number, so "nick31" proves that the first was taken.
    for (uint32_t number : {31u, 32u, 33u}) {
        parlo::types::UserPublicInfo user;
        user.userNumber = number;
        user.nickName = L"nick" + std::to_wstring(number);
        user.personalSignature = L"sig";
        user.sex = parlo::types::Sex::SEX_MALE;
        user.avatar = L"face";
        user.extend = L"ext";
        found->result.push_back(user);
    }
    // One recorder serves both searches: the first event belongs to the search with users, the
    // second to the one without.
    EventRecorder recorder;
    auto& manager = qel::pub::requestMgr();
    manager.AddRequest(75201, MakeParamList(wstring(L"nick")), "parlo::service::Friend::SearchFriend");
    FriendHandler::OnSearchFriend(75201, found);
    // This search succeeds with an empty list. It is still announced with 24265 and code 200, and
    // the missing object, with lparam 0, is what says that nobody was found.
    manager.AddRequest(75202, MakeParamList(wstring(L"nobody")), "parlo::service::Friend::SearchFriend");
    FriendHandler::OnSearchFriend(75202, friendResult<FriendHandler::SearchFriendResult>(200));

    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, 24265);
    EXPECT_EQ(events[0].wparam, 200);
    const auto* first = carried(events[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userNumber, 31u);
    EXPECT_EQ(first->nickName, L"nick31");
    EXPECT_EQ(first->personalSignature, L"sig");
    EXPECT_EQ(first->sex, parlo::types::Sex::SEX_MALE);
    EXPECT_EQ(first->avatar, L"face");
    EXPECT_EQ(first->extend, L"ext");
    // The reverse of accepting and refusing: the user's fields are filled, while the friend's
    // number stays 0 and the message is empty, though its pointer can still be read.
    EXPECT_EQ(first->friendNumber, 0u);
    EXPECT_STREQ(first->message->c_str(), L"");

    EXPECT_EQ(events[1].id, 24265);
    EXPECT_EQ(events[1].wparam, 200);
    EXPECT_EQ(events[1].lparam, 0);
    EXPECT_EQ(events[1].obj1, nullptr);
}

TEST(FriendHandlers, AnObjectForNoRegisteredHostIsFreedNotPosted) {
    // Set here rather than left to the recorders of earlier tests, so the test holds when it runs
    // alone or in another order.
    qel::pub::bridgeState().host = nullptr;
    qel::pub::requestMgr().AddRequest(75301, MakeParamList(wstring(L"c"), 7u, 1u),
                                      "parlo::service::Friend::AcceptUserApplyFriend");
    // The sanitizer build sees the object go.
    FriendHandler::OnAcceptUserApplyFriend(75301, friendResult<FriendHandler::BaseResult>(200));
    // Having no host to post to must not keep the request open.
    EXPECT_EQ(qel::pub::requestMgr().GetRequest(75301), nullptr);
}

}  // namespace
}  // namespace svcbridge_test
