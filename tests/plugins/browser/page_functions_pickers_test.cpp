// Page functions of the member pickers and the tribe lists, from real pages: the pickers against
// a recording stand-in of popkit's picker interface, the tribe lists against the real global data
// filled by the bridge from the loopback service's group service.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <iostream>
#include <peers/loopback/group_service.h>
#include <peers/loopback/group_store.h>

#include "browser/module_services.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/pub/iimgroup.h"
#include "null_choose_user_panel.h"
#include "page_bridge_fixture.h"
#include "picker_module.h"

namespace browser_test {

namespace {

namespace group_rpc = loopback::group_rpc;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;

// The service knows kProject and kInner. kUnanswered is put straight into the tribe cache by the
// last test and taken out again there, so the service has no such group.
constexpr uint32_t kProject = 501, kInner = 502, kUnanswered = 503;
// kFaced is the one id the tests pass to cache_user, so answers about it can carry a face. kPlain
// is just a group member, and kUncached appears solely as a member record of the hand-made tribe.
constexpr uint32_t kFaced = 20001, kPlain = 20002, kUncached = 20009;

std::string narrow_text(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

// Records how each picker was asked and answers the next of `answers` (confirmed or not, with
// the chosen entries); the result map is made also for a cancel.
class recording_picker : public null_choose_user_panel {
public:
    // `confirm` becomes the picker's return value and `chosen` fills the result map as id and name
    // pairs. Confirming with an empty `chosen` is a different case from cancelling.
    struct answer {
        bool confirm;
        std::vector<std::pair<std::wstring, std::wstring>> chosen;
    };

    // The call is recorded as one line of text before it is answered, so a test can compare all
    // arguments at once. The "ex" prefix tells this picker from the "users" one below.
    bool choose_users_ex(UiLib::HWND, qel::kx::istr2str_map* selected, qel::kx::istr2str_map* required,
                         qel::kx::istr2str_map* disabled, int32_t tabs, int32_t flags, int32_t max_count,
                         bool include_required, qel::kx::istr2str_map** out, qel::kx::ivec_uint32* ents,
                         bool multi) override {
        std::string listed;
        // A null list and an empty one both record as "ents=[]". The ids print unsigned, so an
        // entry with all bits set shows as 4294967295, not -1.
        if (ents)
            for (ents->move_first(); !ents->is_end(); ents->move_next())
                listed += (listed.empty() ? "" : ",") + std::to_string(ents->get());
        calls.push_back("ex sel=" + keys(selected) + " req=" + keys(required) + " dis=" + keys(disabled) +
                        " tabs=" + std::to_string(tabs) + " flags=" + std::to_string(flags) +
                        " max=" + std::to_string(max_count) + " incl=" + std::to_string(include_required) +
                        " ents=[" + listed + "] multi=" + std::to_string(multi));
        return give(out);
    }
    // This picker takes no selected or disabled users, and a single `ent_id` instead of a list. It
    // draws from the same queue of answers as choose_users_ex.
    bool choose_users(UiLib::HWND, qel::kx::istr2str_map* required, int32_t tabs, int32_t flags, int32_t max_count,
                      bool include_required, qel::kx::istr2str_map** out, int32_t ent_id, bool multi) override {
        calls.push_back("users req=" + keys(required) + " tabs=" + std::to_string(tabs) +
                        " flags=" + std::to_string(flags) + " max=" + std::to_string(max_count) +
                        " incl=" + std::to_string(include_required) + " ent=" + std::to_string(ent_id) +
                        " multi=" + std::to_string(multi));
        return give(out);
    }

    // Fill this before opening the page, with one entry for each call that reaches the picker. A
    // call refused earlier uses up no entry.
    std::vector<answer> answers;
    std::vector<std::string> calls;

private:
    // Null and empty maps both give "{}". Sorting the entries makes the text independent of the
    // map's iteration order. The opening brace already counts as one character, so a size above 1
    // means an entry has been written and a comma is due.
    static std::string keys(qel::kx::istr2str_map* map) {
        std::vector<std::string> entries;
        if (map)
            for (map->move_first(); !map->is_end(); map->move_next())
                entries.push_back(narrow_text(map->key()) + ":" + narrow_text(map->value()));
        std::sort(entries.begin(), entries.end());
        std::string text = "{";
        for (const auto& entry : entries) text += (text.size() > 1 ? "," : "") + entry;
        return text + "}";
    }
    bool give(qel::kx::istr2str_map** out) {
        // The answer is copied, not referenced, because the next line erases the front element.
        // With the queue empty the picker acts as if the user cancelled.
        const answer next = answers.empty() ? answer{false, {}} : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        // The map is handed over through `out` and no pointer to it is kept here, so releasing it
        // falls to the caller, on a cancel too.
        auto* made = new qel::kx::istr2str_map_impl;
        for (const auto& [id, name] : next.chosen) made->insert(id.c_str(), name.c_str(), false);
        *out = made;
        return next.confirm;
    }
};

// Thrift's __set_ functions also mark an optional field as present, which a plain assignment does
// not do. Use them for any optional field added here, or it will be left out of the reply.
group_rpc::GroupMember member(uint32_t user, shared_rpc::GroupMemberIdentity::type role, const char* nick) {
    group_rpc::GroupMember row;
    row.userMember = static_cast<int32_t>(user);
    row.__set_nickName(nick);
    row.__set_memberIdentity(role);
    return row;
}

// The group service's store, which records its calls.
std::shared_ptr<loopback::ServiceStore>& group_calls() {
    // One store serves the whole process, so its recorded calls pile up from test to test. Compare
    // counts with one taken at the start of a test, not with fixed totals.
    static auto store = std::make_shared<loopback::ServiceStore>();
    return store;
}

// The group service with a project group (type 0, the user its owner) and an inner group.
void seed_groups(bridge_test::BridgeFixture& bridge) {
    static auto groups = std::make_shared<loopback::GroupStore>();
    group_rpc::GroupInfo project;
    project.__set_groupNumber(static_cast<int32_t>(kProject));
    project.__set_name("项目群");
    // Of the two groups the user owns, this is the one the tribe lists are expected to name. Its
    // three members hold three different roles, so the identity values 2, 1 and 0 can be told
    // apart in the answers.
    project.__set_groupType(shared_rpc::GroupType::GROUP_TYPE_NORMAL);
    groups->put_group(project,
                      {member(bridge_test::kUserId, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER, "我"),
                       member(kFaced, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN, "赵六"),
                       member(kPlain, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL, "钱七")});
    group_rpc::GroupInfo inner;
    inner.__set_groupNumber(static_cast<int32_t>(kInner));
    inner.__set_name("内部群");
    // This group is here to be left out: the user owns it as well, yet the expected tribe lists
    // contain 501 alone.
    inner.__set_groupType(shared_rpc::GroupType::GROUP_TYPE_INNER);
    groups->put_group(inner, {member(bridge_test::kUserId, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER, "我")});
    loopback::install_group_service(bridge.rpc(), group_calls(), groups);
}

class PagePickers : public PageBridge {
protected:
    static void SetUpTestSuite() {
        bridge_test::SignedIn(seed_groups);
        PageBridge::SetUpTestSuite();
    }
    void SetUp() override {
        // The picker and the module are members of the fixture, so each test starts with an empty
        // record and no queued answers.
        module_.panel = &picker_;
        // The host is shared by the suite while `module_` belongs to one test, so the registration
        // is repeated for every test.
        bridge().host().add_module(L"idll.popkit.dll", &module_);
    }
    void TearDown() override { module_.panel = nullptr; }

    // A page running `calls` (each a JS call expression ending in the callback `cb`) one after
    // another, putting every answer.
    static std::string in_turn(const std::vector<std::string>& calls) {
        // `next` is both the driver and the callback given to each call. The first, bare next()
        // finds i at 0 and puts nothing; later ones put the answer and start the following step.
        // Two calls therefore put answer 1, answer 2, then 'done'. A call that does not answer
        // stops the chain there. The comma after the last function adds no element to a JavaScript
        // array.
        std::string steps;
        for (const auto& call : calls) steps += "function(cb) { " + call + " },";
        return "var steps = [" + steps + "]; var i = 0;"
               "function next(v) { if (i > 0) put(v); if (i < steps.length) steps[i++](next); else put('done'); }"
               "next();";
    }
    // The answers of `calls` from a page at `path`, joined by "|".
    std::wstring answers_of(const std::string& path, const std::vector<std::string>& calls) {
        auto window = open(serve(path, in_turn(calls)));
        const std::wstring end = L"|done";
        // The length is compared first because `title.size() - end.size()` would wrap round for a
        // short title, and compare would then throw out_of_range.
        const auto ended = [&] {
            const std::wstring& title = window->title();
            return title.size() >= end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0;
        };
        // The partial title is returned so that a failed comparison shows which answers did arrive
        // and hence which call hung.
        if (!pump_until(ended)) return L"no end: " + window->title();
        return window->title().substr(0, window->title().size() - end.size());
    }
    static qel::glb::iuser_lst_mgr* users() {
        return bridge().manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    }
    // A user cached with a face reference.
    static void cache_user(uint32_t id, const wchar_t* face) {
        // A failing ASSERT leaves just this helper, not the test that called it. Callers therefore
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        auto* root = bridge().manager<qel::glb::ipemo_op>(L"ipemo_op");
        ASSERT_NE(root, nullptr);
        qel::glb::iuser_info* record = nullptr;
        ASSERT_TRUE(root->create_user_info(&record));
        record->user_id = id;
        record->face_url->assign(face);
        // This differs from the 1 reported for a member the user cache lacks, so "sex=2" in an
        // answer shows that this record was used.
        record->sex = 2;
        users()->update_user(record, true);
        // This gives up the reference obtained from create_user_info, once the record has been
        // handed to the user cache.
        record->release();
    }

    picker_module module_;
    recording_picker picker_;
};

TEST_F(PagePickers, TheTolvsPickersReadTheirKeysByTypeAndAnswerTheChosenUsers) {
    ASSERT_NO_FATAL_FAILURE(cache_user(kFaced, L"http://127.0.0.1/face/20001.png"));
    // There are six answers for seven page calls: the fourth call, with '[]', is refused before it
    // reaches the picker. The 13800000000 entry does not fit a uint32_t id and has no cached user,
    // so its avatar is expected to be empty.
    picker_.answers = {{true, {}},
                       {true, {{L"20001", L"赵六"}}},
                       {false, {}},
                       {true, {{L"13800000000", L"张三"}}},
                       {false, {}},
                       {false, {}}};
    // The second call mixes good and bad values on purpose: an enterprise id as text, a user id as
    // a number, a repeated id, an unknown key and a comma before the closing brace. The others
    // give `area` as text or `max` as 2.0 to see whether the defaults stay.
    const std::wstring answers = answers_of(
        "/tolvs_pickers.html",
        {R"(external.tolvs_chooseUsers('{"area":"4"}', cb);)",
         R"(external.tolvs_chooseUsers('{"entIds":["12",13],"max":3,"selectedUsers":[{"id":12,"name":"Li"},)"
         R"({"id":"10002","name":"王芳","x":1},{"id":"10002","name":"again"}],"requiredUsers":[{"id":"10003","name":"李娜"}],)"
         R"("disabledUsers":[{"id":"10004","name":"刘洋"}],}', cb);)",
         R"(external.tolvs_chooseUsers('{"entIds":[]}', cb);)",
         R"(external.tolvs_chooseUsers('[]', cb);)",
         R"(external.tolvs_chooseNumbers('{"area":8,"requiredUsers":[{"id":"1","name":"a"}]}', cb);)",
         R"(external.tolvs_chooseUsersByEnt('{"area":8}', cb);)",
         R"(external.tolvs_chooseUsersByPerson('{"max":2.0}', cb);)"});
    // Confirming with nobody chosen is a success with userCount 0, while a cancel is -202. '[]' is
    // valid JSON but not an object, and gets -201.
    EXPECT_EQ(
        answers,
        LR"({"code":200,"result":{"userCount":0,"users":[]}}|)"
        LR"({"code":200,"result":{"userCount":1,"users":[{"avatar":"http://127.0.0.1/face/20001.png","id":"20001","name":"赵六"}]}}|)"
        LR"({"code":-202,"msg":"用户取消"}|)"
        LR"({"code":-201,"msg":"json格式错误"}|)"
        LR"({"code":200,"result":{"userCount":1,"users":[{"avatar":"","id":"13800000000","name":"张三"}]}}|)"
        LR"({"code":-202,"msg":"用户取消"}|)"
        LR"({"code":-202,"msg":"用户取消"})")
        << narrow_text(answers);
    // In the second line only 13 of ["12",13] is left, the numeric id 12 is dropped, and 10002
    // keeps its first name, not "again". A text `area` leaves tabs at 2, and a `max` of 2.0 leaves
    // -1. tolvs_chooseUsersByEnt ignores `area` 8 and passes tabs 2, and tolvs_chooseNumbers drops
    // its requiredUsers.
    EXPECT_EQ(picker_.calls,
              (std::vector<std::string>{
                  "ex sel={} req={} dis={} tabs=2 flags=1 max=-1 incl=0 ents=[] multi=1",
                  "ex sel={10002:王芳} req={10003:李娜} dis={10004:刘洋} tabs=2 flags=1 max=3 incl=0 ents=[13] multi=0",
                  "ex sel={} req={} dis={} tabs=2 flags=1 max=-1 incl=0 ents=[] multi=1",
                  "ex sel={} req={} dis={} tabs=8 flags=3 max=-1 incl=0 ents=[] multi=1",
                  "ex sel={} req={} dis={} tabs=2 flags=1 max=-1 incl=0 ents=[0] multi=0",
                  "ex sel={} req={} dis={} tabs=9 flags=1 max=-1 incl=0 ents=[4294967295] multi=1"}));
}

TEST_F(PagePickers, TheOlderPickersPresetTheirUsersAsRequired) {
    ASSERT_NO_FATAL_FAILURE(cache_user(kFaced, L"http://127.0.0.1/face/20001.png"));
    // All six calls reach the picker here, those with unreadable text included, so there is one
    // answer for each.
    picker_.answers = {{true, {{L"20001", L"赵六"}}}, {false, {}}, {true, {}},
                       {true, {{L"10002", L"王芳"}}}, {false, {}}, {false, {}}};
    const std::wstring answers = answers_of(
        "/older_pickers.html",
        {R"(external.chooseUsers('{"selectedUsers":[{"id":"10002","name":"王芳"}],"retInit":1,"multiEnt":2,)"
         R"("entId":7,"area":1,"type":1,"max":5}', cb);)",
         R"(external.chooseUsers('{"retInit":2,"multiEnt":1}', cb);)",
         R"(external.chooseUsers('not json', cb);)",
         R"(external.select_contact('[{"id":"10002","name":"王芳"},{"id":12}]', 1, 1, 10, true, cb);)",
         R"(external.select_contact('[]', 2, 1, 0, false, 55, cb);)",
         R"(external.select_contact('not json', 2, 1, 0, true, 55, 9, cb);)"});
    // Two cancels of select_contact end differently: the fifth call, which passes false, answers
    // an empty text, hence the "||", and the sixth, which passes true, gets its own input back.
    EXPECT_EQ(
        answers,
        LR"({"code":200,"responseData":[{"faceUrl":"http://127.0.0.1/face/20001.png","id":"20001","name":"赵六"}]}|)"
        LR"({"code":202,"descript":"用户取消"}|)"
        LR"({"code":200,"responseData":[]}|)"
        LR"([{"id":"10002","name":"王芳"}]||not json)")
        << narrow_text(answers);
    // A `retInit` of 1 gives incl=1 and 2 gives incl=0; a `multiEnt` of 2 gives multi=0 and 1
    // gives multi=1. The entry {"id":12} is dropped. One number after the flag of select_contact
    // arrives as ent=55, but with two, 55 and 9, ent stays 0.
    EXPECT_EQ(picker_.calls, (std::vector<std::string>{"users req={10002:王芳} tabs=1 flags=1 max=5 incl=1 ent=7 multi=0",
                                                       "users req={} tabs=2 flags=1 max=-1 incl=0 ent=0 multi=1",
                                                       "users req={} tabs=2 flags=1 max=-1 incl=0 ent=0 multi=1",
                                                       "users req={10002:王芳} tabs=1 flags=1 max=10 incl=1 ent=0 multi=1",
                                                       "users req={} tabs=2 flags=1 max=0 incl=0 ent=55 multi=1",
                                                       "users req={} tabs=2 flags=1 max=0 incl=1 ent=0 multi=1"}));
}

TEST_F(PagePickers, WithoutPopkitEachPickerAnswersItsFailure) {
    // SetUp has already registered the module, so it is still found under its name but has no
    // panel to offer.
    module_.panel = nullptr;
    const std::wstring answers =
        answers_of("/no_popkit.html",
                   {R"(external.tolvs_chooseUsers('[]', cb);)", R"(external.chooseUsers('{}', cb);)",
                    R"(external.select_contact('[]', 2, 1, 0, true, cb);)", R"(cb('end');)"});
    // The same '[]' that is a format error when a panel exists gives the interface error here, so
    // the missing panel is noticed before the text is judged. The closing 'end' step keeps
    // select_contact's empty answer visible between two bars.
    EXPECT_EQ(
        answers,
        LR"({"code":-201,"msg":"chooseUsersEx接口调用异常"}|{"code":201,"descript":"chooseUser接口调用异常"}||end)")
        << narrow_text(answers);
}

// The rows of the list `key` of a JSON answer, each as its fields "name=value" joined by " ",
// sorted (member lists follow the cache's hash order).
std::vector<std::string> rows_of(const std::wstring& answer, const char* key) {
    // Text that is not a JSON object, or lacks `key`, yields no rows, so callers check the row
    // count first.
    const QJsonObject object = QJsonDocument::fromJson(QString::fromStdWString(answer).toUtf8()).object();
    std::vector<std::string> rows;
    for (const QJsonValue& row : object.value(key).toArray()) {
        std::string line;
        const QJsonObject fields = row.toObject();
        // QJsonObject returns its keys sorted, which fixes the order of the fields:
        // {"sex":2,"id":"7"} becomes "id=7 sex=2". Expected rows must be written in that order.
        for (const QString& name : fields.keys()) {
            const QJsonValue value = fields.value(name);
            // A value that is neither text nor a whole number prints as 0, because toInt falls
            // back to its default.
            line += (line.empty() ? "" : " ") + name.toStdString() + "=" +
                    (value.isString() ? value.toString().toStdString() : std::to_string(value.toInt()));
        }
        rows.push_back(line);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

class PageTribes : public PagePickers {
protected:
    void SetUp() override {
        PagePickers::SetUp();
        // The user's groups as the bridge caches them: cards, member lists not yet complete.
        static const bool listed = [] {
            // This runs for the first test of the process that gets here and its result is kept. A
            // failure is kept too, and then fails the later tests of this fixture as well.
            auto* group = bridge().facade<qel::pub::IImGroup>(L"IImGroup");
            if (!group) return false;
            // The host's event list grows over the run, so success means more events than before
            // the request, not merely one being there.
            const size_t before = bridge().host().events(qel::kx::events::EVT_GET_USER_GROUPS_SUCCESS).size();
            group->GetUserGroups();
            return pump_until([&] {
                return bridge().host().events(qel::kx::events::EVT_GET_USER_GROUPS_SUCCESS).size() > before;
            });
        }();
        ASSERT_TRUE(listed);
        grant("tok-tribe", 200, {"tolvs_getMyTribeList", "tolvs_getTribeMemberList"});
    }
    static std::string signed_with(const std::string& fields) {
        // `fields` has to bring its own leading comma: ", tribeId: '503'" gives {signature:
        // 'tok-tribe', tribeId: '503'}, and an empty text leaves the signature alone.
        return "JSON.stringify({signature: 'tok-tribe'" + fields + "})";
    }
    static std::wstring token() { return qel::browser::services().global_data->user_mgr.get_token(); }
    static qel::glb::itribe_mgr* tribe_cache() { return bridge().manager<qel::glb::itribe_mgr>(L"itribe_mgr"); }
};

TEST_F(PageTribes, TribeListsNameTheUsersOrdinaryTribesAndFetchAMissingMemberListOnce) {
    ASSERT_NO_FATAL_FAILURE(cache_user(kFaced, L"http://127.0.0.1/face/20001.png"));
    const size_t fetched_before = group_calls()->calls_of("getGroupMembers").size();
    // The first two calls name the signed-in user, by id and by token. 10087 is somebody else, and
    // '10086x' checks that a number followed by other characters is not taken for the id.
    const std::wstring answers = answers_of(
        "/tribes.html", {"external.getMyTribeList(JSON.stringify({id: '10086'}), cb);",
                         "external.getMyTribeList(JSON.stringify({id: '" + narrow_text(token()) + "'}), cb);",
                         "external.getMyTribeList(JSON.stringify({id: '10087'}), cb);",
                         "external.getMyTribeList(JSON.stringify({id: '10086x'}), cb);",
                         "external.tolvs_getMyTribeList(" + signed_with("") + ", cb);",
                         "external.getTribeMemberList(JSON.stringify({tribeId: ''}), cb);",
                         "external.tolvs_getTribeMemberList(" + signed_with(", tribeId: ''") + ", cb);"});
    EXPECT_EQ(answers,
              LR"({"code":200,"responseData":[{"tribeId":"501","tribeName":"项目群"}]}|)"
              LR"({"code":200,"responseData":[{"tribeId":"501","tribeName":"项目群"}]}|)"
              LR"({"code":201,"descript":"本地没有找到信息"}|)"
              LR"({"code":201,"descript":"本地没有找到信息"}|)"
              LR"({"code":200,"result":[{"avatar":"","id":"501","name":"项目群"}]}|)"
              LR"({"code":201,"descript":"本地没有找到信息"}|)"
              LR"({"code":-201,"msg":"本地没有找到信息"})")
        << narrow_text(answers);

    // The cached card lacks its members: the call, held first for its grant, then waits for the
    // list the bridge fetches.
    grant("tok-members", 200, {"tolvs_getTribeMemberList"});
    // A token not used before keeps the call from being answered with the grant already obtained
    // for 'tok-tribe', so both waits happen, one after the other.
    const std::wstring members = answers_of(
        "/members.html",
        {"external.tolvs_getTribeMemberList(JSON.stringify({signature: 'tok-members', tribeId: '501'}), cb);"});
    const std::vector<std::string> rows = rows_of(members, "result");
    ASSERT_EQ(rows.size(), 3u) << narrow_text(members);
    EXPECT_NE(members.find(LR"("code":200)"), std::wstring::npos);
    const auto has = [&rows](const std::string& part) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("avatar=http://127.0.0.1/face/20001.png id=20001 identity=1 name=赵六 sex=2"));
    // The text stops after the name and its space, leaving the sex open. The check for the user's
    // own row likewise leaves the avatar open.
    EXPECT_TRUE(has("avatar= id=20002 identity=0 name=钱七 "));
    EXPECT_TRUE(has(" id=10086 identity=2 name=我 "));
    // Exactly one more request proves that the list came from the service and was asked for once.
    EXPECT_EQ(group_calls()->calls_of("getGroupMembers").size(), fetched_before + 1);

    // Complete now: answered from the cache, nothing asked.
    const std::wstring again =
        answers_of("/members_again.html", {"external.getTribeMemberList(JSON.stringify({tribeId: '501'}), cb);"});
    // The older function now reads the list that the signed one caused to be fetched; both work on
    // the same cache.
    EXPECT_EQ(rows_of(again, "responseData").size(), 3u) << narrow_text(again);
    EXPECT_EQ(group_calls()->calls_of("getGroupMembers").size(), fetched_before + 1);
}

TEST_F(PageTribes, AMemberListTheServiceLeavesUnansweredEndsAtTheWait) {
    // A cached group whose list is not complete; the service holds every answer.
    auto* root = bridge().manager<qel::glb::ipemo_op>(L"ipemo_op");
    ASSERT_NE(root, nullptr);
    void* made = nullptr;
    ASSERT_TRUE(bridge().host().query_interface_ex(&made, L"idll.statebank.dll", L"itribe_info"));
    auto* tribe = static_cast<qel::glb::itribe_info*>(made);
    tribe->tribe_id = kUnanswered;
    tribe->tribe_name->assign(L"等待群");
    tribe->tribe_type = 0;
    // One member is the signed-in user and the other is unknown to the user cache, which lets the
    // test see what is reported when there is no user record.
    for (uint32_t user : {static_cast<uint32_t>(bridge_test::kUserId), kUncached}) {
        void* record = nullptr;
        ASSERT_TRUE(bridge().host().query_interface_ex(&record, L"idll.statebank.dll", L"itribe_member_info"));
        auto* member_record = static_cast<qel::glb::itribe_member_info*>(record);
        member_record->user_id = user;
        member_record->nick_name->assign(user == kUncached ? L"孙八" : L"我");
        tribe->add_member_info(user, member_record, nullptr, true);
        member_record->release();
    }
    // The flag, not the number of members, marks a list as complete. With 0 the two members just
    // added count as a partial list, and the page call has to ask the service.
    tribe->set_full_flag(0);
    ASSERT_TRUE(tribe_cache()->add_tribe(tribe, true));
    // The grant is cached before the service goes silent.
    answers_of("/grant.html", {"external.tolvs_getMyTribeList(" + signed_with("") + ", cb);"});
    // Both calls below run into this wait one after the other, so it is cut to 300 ms to keep the
    // test short.
    CCefBrowserExUI::SetMemberWait(std::chrono::milliseconds(300));
    bridge().rpc().set_reply_delay(loopback::kHeldReplies);
    const std::wstring answers = answers_of(
        "/unanswered.html",
        {"external.tolvs_getTribeMemberList(" + signed_with(", tribeId: '503'") + ", cb);",
         "external.getTribeMemberList(JSON.stringify({tribeId: '503'}), cb);"});
    // The reply delay and the wait are shared with later tests, so both are set again before the
    // next assertion, which could otherwise leave the test with replies still held.
    bridge().rpc().set_reply_delay(std::chrono::milliseconds(0));
    CCefBrowserExUI::SetMemberWait(std::chrono::milliseconds(5000));
    // Complete: answered at once; a member the user cache lacks has no face and counts as a man.
    tribe_cache()->find_tribe(kUnanswered)->set_full_flag(1);
    const std::wstring complete = answers_of(
        "/complete.html", {"external.tolvs_getTribeMemberList(" + signed_with(", tribeId: '503'") + ", cb);"});
    // The tribe is removed before the results are checked, so a failed check cannot leave 503
    // behind in the list that the other test expects to hold 501 alone.
    tribe_cache()->remove_tribe(kUnanswered);
    const std::vector<std::string> listed = rows_of(complete, "result");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "avatar= id=20009 identity=0 name=孙八 sex=1"),
              listed.end())
        << narrow_text(complete);
    // The first bar separates the two answers, since the signed call's expected answer contains
    // none.
    const std::wstring tolvs = answers.substr(0, answers.find(L'|'));
    EXPECT_EQ(tolvs, LR"({"code":-201,"msg":"没有找到信息"})");
    const std::vector<std::string> cached = rows_of(answers.substr(answers.find(L'|') + 1), "responseData");
    // After the wait the two functions part ways: the signed one reports that nothing was found,
    // while the older one answers with the two members the cache already held.
    ASSERT_EQ(cached.size(), 2u) << narrow_text(answers);
    EXPECT_NE(std::find(cached.begin(), cached.end(), "faceUrl= pow=0 userId=20009 userName=孙八"), cached.end());
}

}  // namespace

}  // namespace browser_test
