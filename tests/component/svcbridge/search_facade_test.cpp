// The search facade's result handlers: they complete the request, move the hits into the posted
// result object and post whatever the code.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "event_recorder.h"
#include "interface/pub/iimsearchengine.h"
#include "svcbridge/facades.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/search_engine_service_handler.h"

namespace svcbridge_test {
namespace {

using qel::pub::MakeParamList;
using qel::pub::ParamList;
using parlo::types::SearchParam;
using SearchHandler = qel::pub::SearchEngineServiceHandler;

SearchParam keyword(const wchar_t* text) {
    SearchParam param;
    param.keyword = text;
    param.limit = 20;
    param.pinyin = true;
    return param;
}

// The posted object: wparam and first payload object, the request id as lparam.
template <class Object>
Object* posted(const PostedEvent& event, int32_t id, uint32_t reqid, const wchar_t* name) {
    // These checks do not stop the test, and the cast at the end is unchecked, so `Object` must be
    // the type that `name` stands for.
    EXPECT_EQ(event.type, 0);
    EXPECT_EQ(event.id, id);
    EXPECT_EQ(event.lparam, static_cast<intptr_t>(reqid));
    EXPECT_EQ(event.wparam, reinterpret_cast<intptr_t>(event.obj1));
    EXPECT_STREQ(event.obj1->name(), name);
    return static_cast<Object*>(event.obj1);
}

TEST(SearchHandlers, EachSearchCompletesItsRequestAndHandsItsHitsOverWhole) {
    BridgeLog log;
    EventRecorder recorder;
    auto& manager = qel::pub::requestMgr();
    const char* prefix = "parlo::service::SearchEngine::";
    // The handlers are called directly and no SDK call files anything, so each request is filed by
    // hand under the id its handler will be given.
    auto file = [&](uint32_t id, const char* operation) {
        manager.AddRequest(id, MakeParamList(keyword(L"k")), std::string(prefix) + operation);
    };

    auto friends = std::make_shared<SearchHandler::SearchFriendInfoResult>();
    friends->resultcode = 200;
    friends->result.resize(2);
    // A value inside the first hit shows that the records themselves arrive, not just a list of
    // the right length.
    friends->result.front().friendNumber = 8;
    file(77001, "SearchFriendInfo");
    SearchHandler::OnSearchFriendInfo(77001, friends);

    auto groups = std::make_shared<SearchHandler::SearchGroupNameResult>();
    groups->resultcode = 200;
    groups->result.resize(1);
    file(77002, "SearchGroupName");
    SearchHandler::OnSearchGroupName(77002, groups);

    auto members = std::make_shared<SearchHandler::SearchGroupMemberResult>();
    members->resultcode = 200;
    members->result.resize(2);
    // The hits of this search hold lists of their own. Three members in the first group show that
    // the inner list is carried over as well.
    members->result.front().members.resize(3);
    file(77003, "SearchGroupMember");
    SearchHandler::OnSearchGroupMember(77003, members);

    auto enters = std::make_shared<SearchHandler::SearchEnterNameResult>();
    // The hits are left empty on purpose: a search that succeeds and finds nothing still posts its
    // object.
    enters->resultcode = 200;
    file(77004, "SearchEnterName");
    SearchHandler::OnSearchEnterName(77004, enters);

    auto depts = std::make_shared<SearchHandler::SearchEnterDeptNameResult>();
    depts->resultcode = 200;
    depts->result.resize(1);
    depts->result.front().enterName = L"ent";
    file(77005, "SearchEnterDeptName");
    SearchHandler::OnSearchEnterDeptName(77005, depts);

    // A failed search is still a result: the hits found before the failure go with it.
    auto users = std::make_shared<SearchHandler::SearchEnterUserResult>();
    // This is the only failing code of the six, and it has one hit so that the hand-over can be
    // checked on failure too.
    users->resultcode = 60200;
    users->resultmsg = L"搜索失败, 数据库异常!";
    users->result.resize(1);
    file(77006, "SearchEnterUser");
    SearchHandler::OnSearchEnterUser(77006, users);

    // The events are expected in the order of the handler calls, so events[0] belongs to 77001 and
    // events[5] to 77006. The event ids do not follow that order: 77002 posts 24205 and 77003
    // posts 24204.
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 6u);
    auto* f = posted<qel::pub::ISearchFriendResult>(events[0], 24202, 77001, L"ISearchFriendResult");
    ASSERT_EQ(f->result.size(), 2u);
    EXPECT_EQ(f->result.front().friendNumber, 8u);
    EXPECT_EQ(
        posted<qel::pub::ISearchGroupResult>(events[1], 24205, 77002, L"ISearchGroupResult")->result.size(),
        1u);
    auto* m =
        posted<qel::pub::ISearchGroupMemberResult>(events[2], 24204, 77003, L"ISearchGroupMemberResult");
    ASSERT_EQ(m->result.size(), 2u);
    EXPECT_EQ(m->result.front().members.size(), 3u);
    EXPECT_TRUE(
        posted<qel::pub::ISearchEnterResult>(events[3], 24206, 77004, L"ISearchEnterResult")->result.empty());
    auto* d = posted<qel::pub::ISearchEnterDeptResult>(events[4], 24207, 77005, L"ISearchEnterDeptResult");
    ASSERT_EQ(d->result.size(), 1u);
    EXPECT_EQ(d->result.front().enterName, L"ent");
    EXPECT_EQ(posted<qel::pub::ISearchEnterUserResult>(events[5], 24203, 77006, L"ISearchEnterUserResult")
                  ->result.size(),
              1u);

    // The SDK's records are left empty, and no search stays filed.
    EXPECT_TRUE(friends->result.empty());
    EXPECT_TRUE(groups->result.empty());
    EXPECT_TRUE(members->result.empty());
    EXPECT_TRUE(depts->result.empty());
    EXPECT_TRUE(users->result.empty());
    // The manager is shared by the whole process, so a search left filed here would remain for the
    // tests that follow.
    for (uint32_t id = 77001; id <= 77006; ++id) EXPECT_EQ(manager.GetRequest(id), nullptr) << id;
    EXPECT_EQ(
        log.count(L"SearchEngineServiceHandler::OnSearchEnterUser failed!!! reqid: 77006, resultcode: 60200"),
        1);
    // Counting the bare words as well shows that the five successful searches, the empty one among
    // them, wrote no failure line.
    EXPECT_EQ(log.count(L"failed!!!"), 1);
}

// The handler takes the id from its own argument, so the event can carry 77101 although no record
// exists. The missing filing is logged, but it does not hold back the event.
TEST(SearchHandlers, AnUnfiledSearchIsStillPostedWithItsId) {
    BridgeLog log;
    EventRecorder recorder;
    auto friends = std::make_shared<SearchHandler::SearchFriendInfoResult>();
    friends->resultcode = 200;
    SearchHandler::OnSearchFriendInfo(77101, friends);
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(posted<qel::pub::ISearchFriendResult>(events[0], 24202, 77101, L"ISearchFriendResult")
                    ->result.empty());
    EXPECT_EQ(log.count(L"reqid '77101' not exsit!!!"), 1);
}

template <class Object>
bool noHits(qel::kx::interface_base* object) {
    // The caller must pick the instantiation that matches the posted object, since the cast is not
    // checked. Taking the base type gives all the instantiations one signature, so they fit in one
    // table column.
    return static_cast<Object*>(object)->result.empty();
}

// A search whose result the SDK never filled in still ends its request and answers with no hits.
TEST(SearchHandlers, EachHandlerAnswersAMissingResultWithNoHits) {
    struct Case {
        const char* operation;
        // The lambdas capture nothing and so convert to plain function pointers. Each one hides
        // its handler's own result type, for which nullptr stands in as an empty pointer.
        void (*answer)(uint32_t);
        int32_t event;
        const wchar_t* object;
        bool (*empty)(qel::kx::interface_base*);
    };
    const Case cases[] = {
        {"SearchFriendInfo", [](uint32_t id) { SearchHandler::OnSearchFriendInfo(id, nullptr); }, 24202,
         L"ISearchFriendResult", &noHits<qel::pub::ISearchFriendResult>},
        {"SearchGroupName", [](uint32_t id) { SearchHandler::OnSearchGroupName(id, nullptr); }, 24205,
         L"ISearchGroupResult", &noHits<qel::pub::ISearchGroupResult>},
        {"SearchGroupMember", [](uint32_t id) { SearchHandler::OnSearchGroupMember(id, nullptr); }, 24204,
         L"ISearchGroupMemberResult", &noHits<qel::pub::ISearchGroupMemberResult>},
        {"SearchEnterName", [](uint32_t id) { SearchHandler::OnSearchEnterName(id, nullptr); }, 24206,
         L"ISearchEnterResult", &noHits<qel::pub::ISearchEnterResult>},
        {"SearchEnterDeptName", [](uint32_t id) { SearchHandler::OnSearchEnterDeptName(id, nullptr); }, 24207,
         L"ISearchEnterDeptResult", &noHits<qel::pub::ISearchEnterDeptResult>},
        {"SearchEnterUser", [](uint32_t id) { SearchHandler::OnSearchEnterUser(id, nullptr); }, 24203,
         L"ISearchEnterUserResult", &noHits<qel::pub::ISearchEnterUserResult>},
    };
    auto& manager = qel::pub::requestMgr();
    // The id is raised before use, so the rows run as 77201 to 77206, clear of the ids the other
    // tests file in the shared manager.
    uint32_t id = 77200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The log and the recorder are new for each row, so the single event and the single line
        // counted below belong to this search alone.
        BridgeLog log;
        EventRecorder recorder;
        ++id;
        manager.AddRequest(id, MakeParamList(keyword(L"k")),
                           std::string("parlo::service::SearchEngine::") + c.operation);
        c.answer(id);
        const auto events = recorder.events();
        ASSERT_EQ(events.size(), 1u);
        // The object is fetched as its base type here because the row's type is known only to its
        // `empty` function, which casts it down. The name check in posted() compares it with the
        // row's `object` first.
        EXPECT_TRUE(c.empty(posted<qel::kx::interface_base>(events[0], c.event, id, c.object)));
        EXPECT_EQ(manager.GetRequest(id), nullptr);
        // The null result is reported with the request's id, and exactly once, even though the
        // handler goes on to post an ordinary empty answer.
        EXPECT_EQ(log.count(L"result is nullptr!!! reqid: " + std::to_wstring(id)), 1);
    }
}

}  // namespace
}  // namespace svcbridge_test
