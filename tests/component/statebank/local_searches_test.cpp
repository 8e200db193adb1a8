// The searches of the local search over a fixture of two enterprises, cached users, a friend
// and three groups: hits, labels, the 50-hit limit and the lock order with friend look-ups.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include "bridge_facades.h"
#include "directory_fixture.h"
#include "hang_guard.h"
#include "interface/container_impl.h"
#include "interface/local_search_interface.h"
#include "statebank/tribe_records.h"
#include "statebank/users.h"

namespace {

using qel::glb::isearch_info;

// A hit's fields as values.
struct hit_view {
    int32_t relation = 0, hit_kind = 0, match_kind = 0, ent_id = 0, group_flag = 0;
    std::wstring id, shown, matched, label;
};

// Copies each string out of the hit into a std::wstring, so a view stays readable after the
// container that held the hit has been released.
hit_view view_of(isearch_info* hit) {
    return {hit->relation,
            hit->hit_kind,
            hit->match_kind,
            hit->ent_id,
            hit->group_flag,
            hit->hit_id->c_str(),
            hit->display_name->c_str(),
            hit->matched_text->c_str(),
            hit->label->c_str()};
}

// The expected labels in the tests follow from the people, departments and groups laid out in
// SetUp, so a changed name or membership there can change which record a keyword finds.
class LocalSearches : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        answer_bridge(host_, groups_bridge_, users_bridge_);
        // The current user gets id 1, which is the key under which the self search returns its
        // hit.
        manager<qel::glb::iuser_mgr>(L"iuser_mgr")->user->user_id = 1;
        qel::glb::ienterprise_info* acme = enterprise(100);
        acme->set_full_name(L"Acme Corp");
        directory()->set_master_ent(100);
        // The departments form the chain Acme > Sales > East. Labels leave the root out: an
        // employee in East reads "Acme Corp：Sales > East", not "Acme > Sales > East".
        qel::glb::idepart_info* root = acme->add_dep(L"0", nullptr, nullptr);
        root->set_name(L"Acme");
        qel::glb::idepart_info* sales = acme->add_dep(L"m", root, nullptr);
        sales->set_name(L"Sales");
        qel::glb::idepart_info* east = acme->add_dep(L"s", sales, nullptr);
        east->set_name(L"East");
        // "R12 Lab" and the group "Team12" share the digits 12, so one search for "12" has to find
        // both a department and a group.
        acme->add_dep(L"lab", root, nullptr)->set_name(L"R12 Lab");
        qel::glb::iemployee_info* zhang = acme->add_emp(11, east, 0, 0, nullptr, nullptr);
        zhang->set_real_name(L"Zhang Wei");
        zhang->set_mobile(L"138-0000-0000");
        qel::glb::ienterprise_info* beta = enterprise(200);
        beta->set_full_name(L"Beta Ltd");
        // This employee has no department, so the label to expect is the enterprise name alone.
        beta->add_emp(12, nullptr, 0, 0, nullptr, nullptr)->set_real_name(L"Zhou Min");

        // User 11 is also the employee Zhang Wei. The byname has to win over both the nickname and
        // the real name when a name search shows the person.
        user(11, L"zw", L"Boss Zhang");
        user(22, L"Wu Lei");
        user(23, L"Sun Li");
        user(24, L"Wu Han");
        statebank::user_info_impl fang;
        // User 21 goes in through the friend manager and not through user(), so the searches have
        // to reach the friends to find this name.
        fang.user_id = 21;
        fang.nickname->assign(L"Wang Fang");
        manager<qel::glb::ibuddy_mgr>(L"ibuddy_mgr")->AddFriend(21, &fang);

        // Member 21 is a friend as well as a member here, while 23 is just a member. That is how
        // the label test tells the friend label from the group label.
        group(301, L"Team12", 0, L"", {{23, L""}, {21, L""}});
        // The enterprise id is set after the group was added, so the write has to reach the record
        // the manager holds. With it the group is labelled Acme Corp, and member 11, who has no
        // alias, can be found by the employee name.
        group(302, L"All Acme", 2, L"", {{11, L""}})->enter_id = 100;
        group(303, L"Chess", 0, L"weekend", {{22, L"Lei the Rook"}});
    }

    void user(uint32_t id, const wchar_t* nickname, const wchar_t* byname = L"") {
        statebank::user_info_impl record;
        record.user_id = id;
        record.nickname->assign(nickname);
        record.byname->assign(byname);
        users()->update_user(&record, true);
    }
    // Adds the members before the group is handed to the manager, and returns the record so that a
    // caller can still set fields the parameters do not cover. An empty alias leaves the member to
    // be found by a nickname or an employee name.
    qel::glb::itribe_info* group(uint32_t id, const wchar_t* name, int32_t type, const wchar_t* synopsis,
                                 std::vector<std::pair<uint32_t, const wchar_t*>> members) {
        auto* record = new statebank::tribe_info;
        record->tribe_id = id;
        record->tribe_name->assign(name);
        record->tribe_type = type;
        record->tribe_synopsis->assign(synopsis);
        for (const auto& [user_id, alias] : members) {
            statebank::tribe_member_info member;
            member.user_id = user_id;
            member.member_alias->assign(alias);
            record->add_member_info(user_id, &member, nullptr, false);
        }
        tribes()->add_tribe(record, true);
        return record;
    }

    qel::glb::ilocal_search* search() { return manager<qel::glb::ilocal_search>(L"ilocal_search"); }
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }
    qel::glb::itribe_mgr* tribes() { return manager<qel::glb::itribe_mgr>(L"itribe_mgr"); }

    // Walks the container with its own cursor, copies each hit and then releases the container.
    // The caller's pointer is dead afterwards and must be filled again before its next use; a null
    // pointer is not accepted.
    static std::map<std::wstring, hit_view> taken(qel::kx::istr2dll_map* hits) {
        std::map<std::wstring, hit_view> views;
        for (hits->move_first(); !hits->is_end(); hits->move_next())
            views[hits->key()] = view_of(static_cast<isearch_info*>(hits->value()));
        hits->release();
        return views;
    }
    // The container's keys are signed, so they are cast back to the unsigned ids the groups were
    // added with.
    static std::map<uint32_t, hit_view> taken(qel::kx::iint2dll_map* hits) {
        std::map<uint32_t, hit_view> views;
        for (hits->move_first(); !hits->is_end(); hits->move_next())
            views[static_cast<uint32_t>(hits->key())] = view_of(static_cast<isearch_info*>(hits->value()));
        hits->release();
        return views;
    }
    // Keeps the order in which the search delivered the hits, unlike the two map versions, which
    // sort by key.
    static std::vector<hit_view> taken(qel::kx::ivec_dll* hits) {
        std::vector<hit_view> views;
        for (qel::kx::interface_base* hit : *hits->data())
            views.push_back(view_of(static_cast<isearch_info*>(hit)));
        hits->release();
        return views;
    }
    // The pointer starts as null and is read without a check, so this helper suits keywords for
    // which the search makes a container, even an empty one.
    std::map<std::wstring, hit_view> persons(const wchar_t* keyword, bool exclude_number = false) {
        qel::kx::istr2dll_map* hits = nullptr;
        search()->search_persons(keyword, &hits, exclude_number);
        return taken(hits);
    }
    struct all_hits {
        std::map<std::wstring, hit_view> persons;
        std::vector<hit_view> departments;
        std::map<uint32_t, hit_view> groups;
    };
    // One call fills three separate containers, and each is released by its own taken() call.
    all_hits everything(const wchar_t* keyword) {
        qel::kx::istr2dll_map* people = nullptr;
        qel::kx::ivec_dll* departments = nullptr;
        qel::kx::iint2dll_map* groups = nullptr;
        search()->search_all(keyword, &people, &departments, &groups, 0);
        return {taken(people), taken(departments), taken(groups)};
    }

    recording_group_facade groups_bridge_;
    recording_user_facade users_bridge_;
};

// The cases also fix which relation wins. User 11 is in group 302 but counts as a colleague (1),
// and user 21 is in group 301 but counts as a friend (2). User 23 has just the group (3), and user
// 24 has none of these (0).
TEST_F(LocalSearches, PersonsAreLabelledByColleagueFriendGroupOrStranger) {
    const struct {
        const wchar_t* keyword;
        const wchar_t* id;
        int32_t relation;
        const wchar_t* shown;
        const wchar_t* label;
    } cases[] = {
        // a colleague of the master enterprise, found by name, renamed by the byname
        {L"zhang", L"11", 1, L"Boss Zhang", L"Acme Corp：Sales > East"},
        {L"zhou", L"12", 1, L"Zhou Min", L"Beta Ltd"},
        {L"wang", L"21", 2, L"Wang Fang", L"好友"},
        {L"sun", L"23", 3, L"Sun Li", L"Team12"},
        {L"wu han", L"24", 0, L"Wu Han", L"陌生人"},
    };
    for (const auto& c : cases) {
        const auto hits = persons(c.keyword);
        // Asks for the one id and tolerates further hits. It has to be an ASSERT because at() on
        // the next line throws when the key is missing.
        ASSERT_EQ(hits.count(c.id), 1u) << c.keyword;
        const hit_view& hit = hits.at(c.id);
        EXPECT_EQ(hit.relation, c.relation) << c.keyword;
        EXPECT_EQ(hit.shown, c.shown) << c.keyword;
        EXPECT_EQ(hit.label, c.label) << c.keyword;
    }
}

// The digits match inside the stored mobile "138-0000-0000". Such a hit carries relation 5 instead
// of the colleague's 1, and shows the real name where the name search shows the byname.
TEST_F(LocalSearches, NumbersFindMobilesUnlessExcluded) {
    const auto hits = persons(L"138");
    ASSERT_EQ(hits.count(L"11"), 1u);
    EXPECT_EQ(hits.at(L"11").match_kind, 4);
    EXPECT_EQ(hits.at(L"11").relation, 5);
    EXPECT_EQ(hits.at(L"11").matched, L"138-0000-0000");
    EXPECT_EQ(hits.at(L"11").shown, L"Zhang Wei");  // a number hit keeps its name
    // No name in the fixture contains 138, so with numbers excluded nothing is left to match.
    EXPECT_TRUE(persons(L"138", true).empty());
}

// A group matched by its own name has group_flag 1 and is labelled by its synopsis, its enterprise
// or a fixed text when it has neither. A group matched through a member has flag 0, and both
// matched text and label name that member. "rook" matches the alias in group 303, not the nickname
// Wu Lei.
TEST_F(LocalSearches, GroupsAreFoundByNameOrByAMember) {
    const struct {
        const wchar_t* keyword;
        uint32_t id;
        int32_t group_flag;
        const wchar_t* matched;
        const wchar_t* label;
    } cases[] = {
        {L"12", 301, 1, L"Team12", L"暂无群简介"},
        {L"all acme", 302, 1, L"All Acme", L"Acme Corp"},
        {L"chess", 303, 1, L"Chess", L"weekend"},
        {L"rook", 303, 0, L"包含:Lei the Rook", L"包含:Lei the Rook"},
        {L"sun li", 301, 0, L"包含:Sun Li", L"包含:Sun Li"},
        {L"zhang wei", 302, 0, L"包含:Zhang Wei",
         L"包含:Zhang Wei"},  // the employee of the group's enterprise
    };
    for (const auto& c : cases) {
        const auto groups = everything(c.keyword).groups;
        // Each keyword must select a single group, so a match in the wrong group fails here even
        // if the expected one is also present.
        ASSERT_EQ(groups.size(), 1u) << c.keyword;
        const hit_view& hit = groups.at(c.id);
        EXPECT_EQ(hit.hit_kind, 3) << c.keyword;
        EXPECT_EQ(hit.id, std::to_wstring(c.id)) << c.keyword;
        EXPECT_EQ(hit.group_flag, c.group_flag) << c.keyword;
        EXPECT_EQ(hit.matched, c.matched) << c.keyword;
        EXPECT_EQ(hit.label, c.label) << c.keyword;
    }
    // The keyword that found Team12 by name must also find "R12 Lab", reported with its department
    // id and the id of its enterprise.
    const auto departments = everything(L"12").departments;
    ASSERT_EQ(departments.size(), 1u);
    EXPECT_EQ(departments[0].id, L"lab");
    EXPECT_EQ(departments[0].ent_id, 100);
}

// Adds 60 matching users, departments and groups, ten more than fit. The new ids start at 1000 and
// 5000, clear of those from SetUp, so no existing record is overwritten.
TEST_F(LocalSearches, EveryContainerStopsAtFiftyHits) {
    qel::glb::ienterprise_info* acme = directory()->get_ent(100, false);
    for (uint32_t i = 0; i < 60; ++i) {
        const std::wstring name = L"Many " + std::to_wstring(i);
        user(1000 + i, name.c_str());
        acme->add_dep((L"many" + std::to_wstring(i)).c_str(), nullptr, nullptr)->set_name(name.c_str());
        // The groups have no members, so they can match by name alone.
        group(5000 + i, name.c_str(), 0, L"", {});
    }
    // All three containers come from one call, which shows that the limit applies to each of them:
    // 150 hits in total, not 50.
    const all_hits hits = everything(L"many");
    EXPECT_EQ(hits.persons.size(), 50u);
    EXPECT_EQ(hits.departments.size(), 50u);
    EXPECT_EQ(hits.groups.size(), 50u);
}

TEST_F(LocalSearches, NarrowSearchesKeepToTheirScope) {
    // The same pointer serves several searches. Each result goes through taken(), which releases
    // it, before the next search overwrites it.
    qel::kx::istr2dll_map* hits = nullptr;
    search()->search_in_tribe(L"rook", L"303", &hits, false);
    auto members = taken(hits);
    ASSERT_EQ(members.count(L"22"), 1u);
    // Inside a group the member appears under the group alias instead of the nickname Wu Lei, and
    // the label is empty.
    EXPECT_EQ(members.at(L"22").shown, L"Lei the Rook");
    EXPECT_EQ(members.at(L"22").label, L"");

    search()->search_in_depart(L"zhang", 100, L"s", &hits, false);
    members = taken(hits);
    ASSERT_EQ(members.count(L"11"), 1u);
    EXPECT_EQ(members.at(L"11").label, L"Acme Corp：Sales > East");

    // Searched in several enterprises, each hit is labelled by the enterprise that holds it.
    qel::kx::ivec_uint32_impl both;
    // "zh" begins both Zhang Wei in enterprise 100 and Zhou Min in 200, so a single search has to
    // yield one hit from each.
    both.push_back(100);
    both.push_back(200);
    search()->search_persons_ex(L"zh", &both, &hits, false);
    members = taken(hits);
    ASSERT_EQ(members.count(L"11"), 1u);
    ASSERT_EQ(members.count(L"12"), 1u);
    EXPECT_EQ(members.at(L"11").label, L"Acme Corp：Sales > East");
    EXPECT_EQ(members.at(L"12").label, L"Beta Ltd");

    qel::kx::ivec_str* ids = nullptr;
    // With type 3 the id "301" limits the search to that group, where Sun Li is member 23. The
    // same keyword and id with type 2 give an empty list, not a null pointer.
    search()->search_typed(L"sun", 3, L"301", 0, &ids);
    EXPECT_EQ(*ids->data(), std::vector<std::wstring>{L"23"});
    ids->release();
    search()->search_typed(L"sun", 2, L"301", 0, &ids);
    EXPECT_TRUE(ids->empty());
    ids->release();

    // The keyword is matched against the name passed in, so no cached record of user 1 is needed.
    search()->search_self(L"me", L"Me myself", &hits);
    members = taken(hits);
    ASSERT_EQ(members.count(L"1"), 1u);
    EXPECT_EQ(members.at(L"1").hit_kind, 4);

    // A marker address that is compared but not dereferenced. An empty keyword must leave the
    // caller's pointer as it was, while "acme" replaces it with a container that holds no hits.
    auto* untouched = reinterpret_cast<qel::kx::istr2dll_map*>(0x1);
    hits = untouched;
    search()->search_ents(L"", &hits);
    EXPECT_EQ(hits, untouched);
    search()->search_ents(L"acme", &hits);
    EXPECT_TRUE(taken(hits).empty());
}

// The group search asks friends while it holds the group, enterprise and user-list locks; a
// friend look-up takes the friends lock and then the user list's. Both loops must finish.
TEST_F(LocalSearches, GroupSearchesAndFriendLookUpsDoNotWaitOnEachOther) {
    auto* friends = manager<qel::glb::ibuddy_mgr>(L"ibuddy_mgr");
    // Both threads spin on this flag, so neither loop can finish before the other thread is
    // allowed to begin.
    std::atomic<bool> go{false};
    // The explicit async policy forces a real thread. A deferred task would not start under
    // wait_until, and the two loops would not overlap.
    auto searching = std::async(std::launch::async, [&] {
        while (!go) std::this_thread::yield();
        // "wang" names the friend who is also in group 301, which leads the group search to the
        // friend look-up.
        for (int i = 0; i < 300; ++i) everything(L"wang");
    });
    auto looking = std::async(std::launch::async, [&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 3000; ++i) {
            qel::glb::iuser_info* copy = nullptr;
            if (friends->FindFriend(21, &copy) && copy) copy->release();
        }
    });
    go = true;
    // One deadline covers both waits, so the second gets just the time the first left over.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(60));
    if (searching.wait_until(deadline) != std::future_status::ready ||
        looking.wait_until(deadline) != std::future_status::ready) {
        std::fprintf(stderr, "the group search and a friend look-up wait on each other\n");
        // A failed assertion would not do here: the destructor of a future from std::async waits
        // for its thread, so leaving the test would hang too.
        std::abort();  // the two threads hold each other's locks: nothing can end them
    }
}

}  // namespace
