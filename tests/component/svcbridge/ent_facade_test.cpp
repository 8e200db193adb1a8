// The enterprise facade without the SDK: its lookup, the member card and the operation result,
// the operations it does not implement (refused), the refusal of unequal invitee lists, and its result
// handlers with the parameters the facade files.
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
#include "interface/event_param.h"
#include "interface/pub/enter_op_result.h"
#include "interface/pub/iiment.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_service_handler.h"
#include "svcbridge/facades.h"
#include "svcbridge/request_mgr.h"

namespace {

using EntHandler = qel::pub::EnterpriseServiceHandler;
using parlo::service::result::BaseResult;

// The type is given because these values go into MakeParamList, where a bare 5 would be passed as
// an int. The numbers differ from one another, so a handler that reports the wrong parameter is
// noticed.
constexpr uint32_t kEnt = 5, kUser = 7, kOne = 1;

qel::pub::IImEnt& ent() {
    void* found = nullptr;
    EXPECT_TRUE(qel::pub::FindFacade(&found, L"IImEnt"));
    // The lookup hands the object out as a void pointer, so the cast relies on the name: L"IImEnt"
    // must stand for an object stored as exactly this interface.
    return *static_cast<qel::pub::IImEnt*>(found);
}

TEST(EntFacade, IsOneObjectFoundByItsExactName) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(qel::pub::FindFacade(&first, L"IImEnt"));
    ASSERT_TRUE(qel::pub::FindFacade(&second, L"IImEnt"));
    EXPECT_EQ(first, second);
    EXPECT_STREQ(static_cast<qel::pub::IImEnt*>(first)->name(), L"IImEnt");
    void* out = nullptr;
    // The last letter differs only in case, so the name must be compared with case respected.
    EXPECT_FALSE(qel::pub::FindFacade(&out, L"IImEnT"));
}

TEST(EntFacade, ANewCardHasSixEmptyTextsItOwnsInMemberOrder) {
    qel::pub::IPubEnterUserInfo* card = nullptr;
    ASSERT_TRUE(ent().CreateEnterUserInfo(&card));
    ASSERT_NE(card, nullptr);
    EXPECT_STREQ(card->name(), L"IPubEnterUserInfo");
    // The array lists the pointers in member order, and the loop relies on that: each text must
    // lie at a higher address than the one before it. A reordered member or text would break the
    // chain, and with it a caller that depends on the layout.
    qel::kx::istr* texts[] = {card->staffid, card->officePhone, card->officePhoneExt,
                              card->fax,     card->email,       card->mobile};
    const auto* begin = reinterpret_cast<const char*>(card);
    const char* previous = reinterpret_cast<const char*>(&card->userNumber);
    EXPECT_LT(reinterpret_cast<const char*>(&card->enterId), previous);
    for (qel::kx::istr* text : texts) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->c_str(), L"");
        // Embedded in the card after the pointers, in the pointers' order.
        const auto* at = reinterpret_cast<const char*>(text);
        // Each text must start behind the last pointer, mobile, and before the end of the
        // implementation object. The texts are therefore part of the card's own memory, and the
        // single release below is the only one the test makes for all of them.
        EXPECT_GT(at, reinterpret_cast<const char*>(&card->mobile));
        EXPECT_LT(at, begin + sizeof(qel::pub::EnterUserInfoImpl));
        EXPECT_GT(at, previous);
        previous = at;
    }
    card->release();
}

TEST(EntFacade, OperationsTheBridgeDoesNotImplementAreRefusedWithTheirLineAndNothingFiled) {
    svcbridge_test::BridgeLog log;
    // A refused call elsewhere may have filed id 0: start without it.
    qel::pub::requestMgr().RemoveRequest(0);
    struct Case {
        std::function<uint32_t()> call;
        const wchar_t* line;
    };
    const Case cases[] = {
        {[] { return ent().LeaveEnterFromUser(5); },
         L"268 The method [LeaveEnterFromUser] is not implemented"},
        {[] { return ent().LeaveEnterFromEnter(5, 7); },
         L"268 The method [LeaveEnterFromEnter] is not implemented"},
        {[] { return ent().EditEnterInfo(5); }, L"268 The method [EditEnterInfo] is not implemented."},
    };
    for (const Case& c : cases) {
        // The id starts at 1, so the 0 checked below can only have come from the call.
        uint32_t id = 1;
        // An exception would cross into the calling module, which has no handler for it.
        EXPECT_NO_THROW(id = c.call()) << c.line;
        EXPECT_EQ(id, 0u) << c.line;
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    // One line for each call and none besides: the check by text above would not notice an
    // additional line with different wording.
    EXPECT_EQ(log.lines().size(), std::size(cases));
    EXPECT_EQ(qel::pub::requestMgr().GetRequest(0), nullptr) << "nothing filed";
}

TEST(EntFacade, InviteesOfUnequalListsAreRefusedWithOneLineAndNothingFiled) {
    svcbridge_test::BridgeLog log;
    // A refused call elsewhere may have filed id 0: start without it.
    qel::pub::requestMgr().RemoveRequest(0);
    // Both directions are tried, two accounts with one name and one account with two names, and
    // then an empty account list. Each refusal logs its own pair of counts, so the three lines
    // below can be told apart and each must occur once.
    const std::vector<std::wstring> two = {L"a@x", L"b@x"}, one = {L"Ann"};
    EXPECT_EQ(ent().InviteUsersJoinEnter(two, one, 5, L"0"), 0u);
    EXPECT_EQ(ent().InviteUsersJoinEnter(one, two, 5, L"0"), 0u);
    EXPECT_EQ(ent().InviteUsersJoinEnter({}, one, 5, L"0"), 0u);
    EXPECT_EQ(log.count(L"2 accounts but 1 user names, nothing sent"), 1);
    EXPECT_EQ(log.count(L"1 accounts but 2 user names, nothing sent"), 1);
    EXPECT_EQ(log.count(L"0 accounts but 1 user names, nothing sent"), 1);
    EXPECT_EQ(qel::pub::requestMgr().GetRequest(0), nullptr);
}

// The lparam is kept out of this record because it can be an address, which no expected row could
// name in advance. The defaulted comparison is what lets whole vectors of events be compared at
// once.
struct EntPosted {
    int32_t type, id;
    intptr_t wparam;
    bool operator==(const EntPosted&) const = default;
};

class EntHandlers : public ::testing::Test {
public:
    void SetUp() override {
        // For each event one entry goes into posted, lparams and objects, while seconds grows only
        // if there is a second object. After a test clears posted, the indexes of objects no
        // longer match it; objects itself must keep its entries, because TearDown releases what
        // they point to.
        host.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                posted.push_back({type, id, wparam});
                lparams.push_back(lparam);
                objects.push_back(param ? param->obj1 : nullptr);
                if (param && param->obj2) seconds.push_back(param->obj2);
            });
        qel::pub::bridgeState().host = &host;
    }
    void TearDown() override {
        // The host is detached first, as it is a member of the fixture and ends with it. The sink
        // received each object with a reference to give back, so the releases here balance them,
        // and the tests must not release a recorded object themselves.
        qel::pub::bridgeState().host = nullptr;
        for (auto* object : objects)
            if (object) object->release();
        for (auto* object : seconds) object->release();
    }
    // The request is filed before the handler is called, since a handler answering an id that is
    // not filed posts nothing. The parameters are taken by value, so a case can hand over the same
    // list for its second code even though the copy is moved into the request manager.
    template <class Result>
    std::shared_ptr<Result> filed(uint32_t id, const char* name, qel::pub::ParamList params, int32_t code,
                                  const std::wstring& message = L"") {
        qel::pub::requestMgr().AddRequest(id, std::move(params), name);
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        result->resultmsg = message;
        return result;
    }

    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<EntPosted> posted;
    std::vector<intptr_t> lparams;
    std::vector<qel::kx::interface_base*> objects;
    // The failure texts carried as the payload's second object.
    std::vector<qel::kx::interface_base*> seconds;
};

// One row per handler: what it is answered with and the events it posts (event type, id, wparam)
// without global data: nothing is cached, the empty records are not stored, and no card or
// membership of an empty answer is announced.
TEST_F(EntHandlers, EachHandlerPostsItsEventsByTheCode) {
    using P = qel::pub::ParamList;
    using qel::pub::MakeParamList;
    struct Case {
        const char* name;
        std::function<void(uint32_t, int32_t, EntHandlers&, const P&)> answer;
        P params;
        std::vector<EntPosted> on200, onFailure;
    };
// The handlers take different result types, so each row wraps its call in a lambda of one common
// signature. Op is pasted into both the handler's name and the request's name, which keeps the two
// in step. The expected lists stand in parentheses because the preprocessor does not treat braces
// as grouping and would split them at their commas.
#define ROW(Op, Result, params, ok, failed)                                                                \
    Case {                                                                                                 \
        "parlo::service::Enterprise::" #Op,                                                                \
            [](uint32_t id, int32_t code, EntHandlers& t, const P& filedParams) {                          \
                EntHandler::On##Op(id, t.filed<EntHandler::Result>(id, "parlo::service::Enterprise::" #Op, \
                                                                   filedParams, code));                    \
            },                                                                                             \
            params, ok, failed                                                                             \
    }
    using R = std::vector<EntPosted>;
    const Case cases[] = {
        ROW(GetEnterInfo, EnterInfoResult, MakeParamList(kEnt), (R{{0, 24179, 0}}), R{}),
        ROW(GetEnterPublicInfo, EnterPublicInfoResult, MakeParamList(kEnt), R{}, R{}),
        ROW(GetEnterFull, EnterFullResult, MakeParamList(kEnt, static_cast<const wchar_t*>(L"0"), kOne), R{},
            (R{{0, 24369, kEnt}})),
        ROW(InviteUserJoinEnter, BaseResult, MakeParamList(std::wstring(L"a"), std::wstring(L"A"), kEnt), R{},
            R{}),
        ROW(InviteUsersJoinEnter, InviteUsersJoinEnterResult, MakeParamList(kEnt), R{}, R{}),
        ROW(ApplyUserJoinEnter, BaseResult, MakeParamList(kEnt, std::wstring(L"hi")), R{}, R{}),
        ROW(GetUserEnters, UserEntersResult, MakeParamList(true), (R{{0, 24181, 0}}), (R{{0, 24182, 0}})),
        ROW(GetMutualEnterprise, EnterMutualInfosResult, MakeParamList(kUser), (R{{0, 24367, kUser}}), R{}),
        ROW(GetDepartmentInfo, DepartmentInfoResult, MakeParamList(kEnt, std::wstring(L"d1")),
            (R{{0, 24356, kEnt}}), R{}),
        ROW(EditEnterUserInfo, BaseResult, MakeParamList(kEnt), (R{{0, 24251, kEnt}}), (R{{0, 24252, kEnt}})),
        ROW(GetEnterUserInfo, EnterUserInfoResult, MakeParamList(kEnt, kUser), R{}, R{}),
        ROW(GetEnterUserInfos, EnterUserInfosResult, MakeParamList(kEnt, std::list<uint32_t>{7}), R{}, R{}),
        ROW(SetMasterEnter, BaseResult, MakeParamList(kEnt), (R{{3, 21232, kEnt}}), R{}),
        ROW(CanCreateEnter, BaseResult, P{}, (R{{0, 24294, 200}}), (R{{0, 24294, 404}})),
        ROW(CreateEnter, CreateEnterResult, MakeParamList(std::wstring(L"E"), std::wstring(L"e"), kOne),
            (R{{0, 24295, 0}}), (R{{0, 24296, 404}})),
        ROW(GetDeptMembers, DeptMemberInfosResult, MakeParamList(kEnt, std::wstring(L"d1")), R{}, R{}),
        ROW(GetDeptMemberInfo, DeptMemberInfoResult, MakeParamList(kEnt, std::wstring(L"d1"), kUser), R{},
            R{}),
        ROW(GetDeptMemberInfos, DeptMemberInfosResult, MakeParamList(kEnt, std::wstring(L"d1")), R{}, R{}),
    };
#undef ROW
    // Each answer gets an id of its own: 18 rows with two codes use 9801 to 9836. The other tests
    // start at 9900 and above, so no answer can meet a request filed by another test.
    uint32_t id = 9800;
    for (const Case& c : cases) {
        for (const int32_t code : {200, 404}) {
            posted.clear();
            c.answer(++id, code, *this, c.params);
            EXPECT_EQ(posted, code == 200 ? c.on200 : c.onFailure) << c.name << " " << code;
        }
    }
}

// Without global data no enterprise is cached, which fails every tree.
TEST_F(EntHandlers, TheDepartmentTreeOfTheRootAnswersWithTheEnterpriseTreeEvents) {
    struct Case {
        const wchar_t* dept;
        int32_t code, event;
    };
    // The department alone chooses the event and the code changes nothing: L"0" gives 24355 and
    // L"d1" gives 24353, for 200 as well as for 500.
    const Case cases[] = {{L"0", 200, 24355}, {L"0", 500, 24355}, {L"d1", 200, 24353}, {L"d1", 500, 24353}};
    uint32_t id = 9900;
    for (const Case& c : cases) {
        posted.clear();
        ++id;
        EntHandler::OnGetDepartmentTree(
            id, filed<EntHandler::DepartmentTreeResult>(
                    id, "parlo::service::Enterprise::GetDepartmentTree",
                    qel::pub::MakeParamList(uint32_t{5}, std::wstring(c.dept)), c.code));
        EXPECT_EQ(posted, (std::vector<EntPosted>{{0, c.event, 5}})) << c.dept << " " << c.code;
        // The objects of earlier cases are still in the list, so the text of this case is the last
        // one.
        EXPECT_STREQ(static_cast<qel::kx::istr*>(objects.back())->c_str(), c.dept);
    }
}

TEST_F(EntHandlers, InvitationAndApplicationAnswersCarryAnOperationResultWhateverTheCode) {
    using qel::pub::MakeParamList;
    const std::wstring code = L"c0de";
    struct Case {
        void (*handler)(uint32_t, std::shared_ptr<BaseResult>);
        const char* name;
        qel::pub::ParamList params;
        int32_t event;
    };
    // The parameter order is not the same for all four: the invitation requests file enterprise,
    // user, code, and the join requests file user, code, enterprise. The checks below still expect
    // 5 as enterId and 7 as userNumber, so a handler that reads the wrong position fails.
    const Case cases[] = {
        {EntHandler::OnAcceptEnterInvite, "parlo::service::Enterprise::AcceptEnterInvite",
         MakeParamList(uint32_t{5}, uint32_t{7}, code), 24274},
        {EntHandler::OnRefuseEnterInvite, "parlo::service::Enterprise::RefuseEnterInvite",
         MakeParamList(uint32_t{5}, uint32_t{7}, code, true, std::wstring(L"no")), 24275},
        {EntHandler::OnAcceptUserJoin, "parlo::service::Enterprise::AcceptUserJoin",
         MakeParamList(uint32_t{7}, code, uint32_t{5}), 24272},
        {EntHandler::OnRefuseUserJoin, "parlo::service::Enterprise::RefuseUserJoin",
         MakeParamList(uint32_t{7}, code, uint32_t{5}, false, std::wstring(L"no")), 24273},
    };
    uint32_t id = 9950;
    for (const Case& c : cases) {
        for (const int32_t result : {403, 200}) {
            posted.clear();
            lparams.clear();
            // The index is taken before the call because objects still holds the results of
            // earlier rounds, whereas posted and lparams are emptied and start again at 0.
            const size_t first = objects.size();
            ++id;
            c.handler(id, filed<BaseResult>(id, c.name, c.params, result, L"the service's word"));
            ASSERT_EQ(posted, (std::vector<EntPosted>{{0, c.event, result}})) << c.name;
            auto* answer = static_cast<qel::pub::IPubEnterOpResult*>(objects.at(first));
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(lparams[0], reinterpret_cast<intptr_t>(answer));
            EXPECT_STREQ(answer->name(), L"IPubEnterOpResult");
            EXPECT_EQ(answer->enterId, 5u) << c.name;
            EXPECT_EQ(answer->userNumber, 7u) << c.name;
            EXPECT_STREQ(answer->firstText->c_str(), L"");
            EXPECT_STREQ(answer->secondText->c_str(), L"");
            EXPECT_STREQ(answer->message->c_str(), L"the service's word");
        }
    }
}

TEST_F(EntHandlers, CanCreateAnswersCarryTheServiceMessageAsText) {
    EntHandler::OnCanCreateEnter(9990, filed<BaseResult>(9990, "parlo::service::Enterprise::CanCreateEnter",
                                                         {}, 1205, L"limit reached"));
    ASSERT_EQ(posted, (std::vector<EntPosted>{{0, 24294, 1205}}));
    // The lparam is the address of the text itself, so it can be cast straight back. The text is
    // also recorded in seconds, which gives it its one release in TearDown; releasing it here as
    // well would be one too many.
    auto* text = reinterpret_cast<qel::kx::istr*>(lparams[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->c_str(), L"limit reached");
    // The same text is the payload's second object.
    EXPECT_EQ(seconds, (std::vector<qel::kx::interface_base*>{text}));
}

TEST_F(EntHandlers, AnswersToUnfiledRequestsPostNothing) {
    // These results are made directly and not through filed(), so the request manager knows none
    // of the three ids. The handlers have no parameters to work with and must return without an
    // event.
    EntHandler::OnAcceptEnterInvite(9995, std::make_shared<BaseResult>());
    EntHandler::OnGetDepartmentTree(9996, std::make_shared<EntHandler::DepartmentTreeResult>());
    EntHandler::OnCanCreateEnter(9997, std::make_shared<BaseResult>());
    EXPECT_TRUE(posted.empty());
}

}  // namespace
