// The tribe manager: storing groups, the arrival list, lookups of uncached groups, the copy
// listings, the shared read-only copy and the group-name order.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "statebank/tribe_mgr_impl.h"
#include "statebank/tribe_records.h"
#include "statebank/users.h"
#include "statebank_fixture.h"

namespace {

using qel::glb::itribe_info;
using statebank::tribe_info;

class TribeManager : public StatebankTest {
protected:
    qel::glb::itribe_mgr* tribes() { return manager<qel::glb::itribe_mgr>(L"itribe_mgr"); }

    // Records are reference counted, so the pointer's deleter calls release() instead of delete.
    // The default owner 5 is the user id that the creator test gives the signed-in user.
    static std::unique_ptr<tribe_info, void (*)(tribe_info*)> group(uint32_t id, const wchar_t* name,
                                                                    int32_t type = 0, uint32_t owner = 5) {
        std::unique_ptr<tribe_info, void (*)(tribe_info*)> record(new tribe_info,
                                                                  [](tribe_info* r) { r->release(); });
        record->tribe_id = id;
        record->tribe_name->assign(name);
        record->tribe_type = type;
        record->owner_id = owner;
        return record;
    }
    // Returns the ids in the order the groups arrived. The list belongs to the caller, so it is
    // released once the ids are copied out.
    std::vector<uint32_t> arrival_list() {
        qel::kx::ilist_uint32* list = nullptr;
        EXPECT_TRUE(tribes()->get_tribe_list(&list));
        std::vector<uint32_t> ids;
        for (list->move_first(); !list->is_end(); list->move_next()) ids.push_back(list->get());
        list->release();
        return ids;
    }
    // Takes over the list: the names are copied first, then the list is released, so the caller
    // must not use its pointer again until another call fills it.
    static std::vector<std::wstring> names_of(qel::kx::ivec_dll* list) {
        std::vector<std::wstring> names;
        for (list->move_first(); !list->is_end(); list->move_next())
            names.push_back(static_cast<itribe_info*>(list->get())->tribe_name->c_str());
        list->release();
        return names;
    }
};

TEST_F(TribeManager, StoredGroupsAreCopiesAndTheReplaceFlagDecides) {
    auto own = group(10, L"first");
    own->reminder_strategy = 3;
    EXPECT_FALSE(tribes()->update_tribe(nullptr, true));
    EXPECT_TRUE(tribes()->update_tribe(own.get(), true));
    // Changing the caller's record after the store must not reach the manager, which proves that
    // it keeps a copy.
    own->tribe_name->assign(L"changed by the caller");
    EXPECT_STREQ(tribes()->find_tribe(10)->tribe_name->c_str(), L"first");
    EXPECT_EQ(tribes()->find_tribe(10)->reminder_strategy, 3);  // as the server said

    auto second = group(10, L"second");
    // With the flag off a cached group stays as it is, yet the call still returns true; the result
    // does not tell whether anything was replaced.
    EXPECT_TRUE(tribes()->update_tribe(second.get(), false));
    EXPECT_STREQ(tribes()->find_tribe(10)->tribe_name->c_str(), L"first");
    EXPECT_TRUE(tribes()->update_tribe(second.get(), true));
    EXPECT_STREQ(tribes()->find_tribe(10)->tribe_name->c_str(), L"second");
    EXPECT_EQ(tribes()->get_tribe_count(), 1);
}

TEST_F(TribeManager, GroupListLoadsNameEachGroupOnce) {
    for (int load = 0; load < 2; ++load) {  // the bridge's group list, loaded twice in one run
        tribes()->destroy();
        for (uint32_t id : {3u, 1u, 2u}) tribes()->update_tribe(group(id, L"g").get(), true);
    }
    // The ids come in arrival order, not sorted, and the second load leaves no duplicates.
    EXPECT_EQ(arrival_list(), (std::vector<uint32_t>{3, 1, 2}));
    tribes()->remove_tribe(1);
    EXPECT_EQ(arrival_list(), (std::vector<uint32_t>{3, 2}));
    // A removed group that returns counts as a new arrival and goes to the end, while 3 is still
    // cached and keeps its place: 3, 2, 1.
    tribes()->update_tribe(group(1, L"g").get(), true);
    tribes()->update_tribe(group(3, L"g").get(), true);  // cached: no new arrival
    EXPECT_EQ(arrival_list(), (std::vector<uint32_t>{3, 2, 1}));
    tribes()->clear();
    EXPECT_TRUE(arrival_list().empty());
}

TEST_F(TribeManager, UncachedGroupsGiveTheirDocumentedAnswers) {
    auto dept = group(20, L"dept", 3);
    dept->enter_id = 9;
    dept->dept_id->assign(L"Dep-A");
    tribes()->update_tribe(dept.get(), true);
    EXPECT_EQ(tribes()->find_tribe_id_by_dept(9, L"Dep-A"), 20u);
    // The department id is compared with case, and 0 means that no group was found.
    EXPECT_EQ(tribes()->find_tribe_id_by_dept(9, L"dep-a"), 0u);

    qel::kx::ivec_uint32* ids = nullptr;
    EXPECT_FALSE(tribes()->get_tribes_of_member(77, &ids));
    // On failure no list is handed out, so there is nothing to release. get_member_name below
    // differs: it also returns false but does hand out an empty string, which the caller must
    // release.
    EXPECT_EQ(ids, nullptr);
    // An uncached group answers true to both list checks while its list size is 0, so true alone
    // does not prove that an entry exists.
    EXPECT_TRUE(tribes()->is_in_tribe_list_a(404, 1));
    EXPECT_TRUE(tribes()->is_in_tribe_list_b(404, 1));
    EXPECT_EQ(tribes()->get_tribe_list_a_size(404), 0);
    EXPECT_EQ(tribes()->get_tribe_type(404), -1);
    qel::kx::istr* name = nullptr;
    EXPECT_FALSE(tribes()->get_member_name(404, 7, &name));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->c_str(), L"");
    name->release();
    // With neither group nor member known, the display name falls back to the user id in digits.
    EXPECT_EQ(tribes()->get_member_display_name(404, 4242, false), L"4242");
    // Group 20 is cached, so it is the empty alias that gets refused, with one line in the log.
    EXPECT_FALSE(tribes()->set_member_alias(20, 7, L""));
    EXPECT_EQ(host_.log.count(L"alias is null or empty!"), 1);
}

TEST_F(TribeManager, CopyListingsSelectByKindAndCreator) {
    // Makes the signed-in user the owner of every group below except "theirs".
    manager<qel::glb::iuser_mgr>(L"iuser_mgr")->user->user_id = 5;
    tribes()->update_tribe(group(1, L"mine", 0, 5).get(), true);
    tribes()->update_tribe(group(2, L"theirs", 1, 6).get(), true);
    // "company" and "unset" also belong to user 5 but must not show up among the created groups:
    // type 2 has its own listing, and type -1 appears in none of the three.
    tribes()->update_tribe(group(3, L"company", 2).get(), true);
    tribes()->update_tribe(group(4, L"unset", -1).get(), true);
    qel::kx::ivec_dll* list = nullptr;
    tribes()->get_org_tribes(&list);
    EXPECT_EQ(names_of(list), std::vector<std::wstring>{L"company"});
    tribes()->get_created_tribes(&list);
    EXPECT_EQ(names_of(list), std::vector<std::wstring>{L"mine"});
    tribes()->get_joined_tribes(&list);
    EXPECT_EQ(names_of(list), std::vector<std::wstring>{L"theirs"});
}

// Two readers get the same object as long as the cached group's values are unchanged; after a
// change the next reader gets a new copy and earlier holders keep theirs.
TEST_F(TribeManager, ReadersShareOneCopyOfAGroupUntilAnyOfItsValuesChanges) {
    auto own = group(30, L"shared");
    for (uint32_t user : {1u, 2u, 3u}) {
        auto* member = new statebank::tribe_member_info;
        member->user_id = user;
        member->nick_name->assign(std::to_wstring(user).c_str());
        // The group takes over the reference from `new`; the test never releases the member
        // itself.
        own->set_member(user, member);
    }
    ASSERT_TRUE(tribes()->update_tribe(own.get(), true));
    // This is the cached record itself, borrowed and not released, whereas each call of `shared`
    // yields a reference that its holder gives back.
    itribe_info* cached = tribes()->find_tribe(30);
    const auto shared = [&] {
        itribe_info* record = nullptr;
        EXPECT_TRUE(tribes()->get_tribe_shared(30, &record));
        return std::unique_ptr<itribe_info, void (*)(itribe_info*)>(record, [](itribe_info* r) { r->release(); });
    };
    auto first = shared();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), cached);
    EXPECT_EQ(shared().get(), first.get());
    EXPECT_EQ(first->get_member_count(), 3);
    EXPECT_TRUE(tribes()->update_tribe(own.get(), true));
    // Fetched again because the replacing store may have put another record into the cache, and
    // the changes below must hit the current one.
    cached = tribes()->find_tribe(30);
    EXPECT_EQ(shared().get(), first.get()) << "a stored copy with the same values";

    // Writers change the cached record in place, through the manager or directly.
    const struct {
        const char* change;
        // Entries that capture `this` go through the manager and ignore the argument. The others
        // write straight into the record with no call to the manager, so a stale copy can only be
        // noticed by comparing values.
        std::function<void(itribe_info&)> make;
    } changes[] = {
        {"role in place", [](itribe_info& g) { g.find_member(2)->member_identity = 1; }},
        {"role", [this](itribe_info&) { tribes()->set_member_role(30, 3, 2); }},
        {"alias", [this](itribe_info&) { tribes()->set_member_alias(30, 2, L"alias"); }},
        {"nickname in place", [](itribe_info& g) { g.find_member(1)->nick_name->assign(L"one"); }},
        {"talk status", [](itribe_info& g) { g.find_member(1)->forbid_type = 2; }},
        {"member added", [](itribe_info& g) {
             auto* member = new statebank::tribe_member_info;
             member->user_id = 4;
             g.set_member(4, member);
         }},
        {"member removed", [this](itribe_info&) { tribes()->remove_tribe_member(30, 1); }},
        {"black list", [](itribe_info& g) { g.black_list.push_back(9); }},
        {"synopsis", [](itribe_info& g) { g.tribe_synopsis->assign(L"about"); }},
        {"complete flag", [](itribe_info& g) { g.set_full_flag(1); }},
        {"counter", [this](itribe_info&) { tribes()->inc_tribe_counter(30); }},
        {"owner", [](itribe_info& g) { g.owner_id = 8; }},
    };
    // The changes add up on one record, so their order matters: member 1 is renamed and has its
    // talk status set before a later entry removes it.
    for (const auto& c : changes) {
        auto before = shared();
        c.make(*cached);
        auto after = shared();
        // `before` is still held here, so its address cannot be reused and different pointers
        // really mean different copies.
        EXPECT_NE(after.get(), before.get()) << c.change;
        EXPECT_TRUE(statebank::same_group_values(*cached, *after)) << c.change;
        EXPECT_FALSE(statebank::same_group_values(*cached, *before)) << c.change << ": the old copy stays as it was";
        EXPECT_EQ(shared().get(), after.get()) << c.change;
    }
    // `first` predates all the changes. By now the cached group also has three members (2, 3 and
    // 4), so it is the role, 0 here against 1 there, that tells the two apart.
    EXPECT_EQ(first->find_member(2)->member_identity, 0);
    EXPECT_EQ(first->get_member_count(), 3);

    // Removal ends new requests, but the reference in `first` keeps its copy alive.
    tribes()->remove_tribe(30);
    itribe_info* gone = nullptr;
    EXPECT_FALSE(tribes()->get_tribe_shared(30, &gone));
    EXPECT_EQ(gone, nullptr);
    EXPECT_STREQ(first->tribe_name->c_str(), L"shared") << "a holder keeps its copy";
}

// Expected order: Chinese names, Latin letters, digits, other signs, and the empty name last.
// Letters sort without regard to case first, with the capital ahead on a tie: Alpha, alpha, beta.
TEST_F(TribeManager, NamesSortByClassThenPinyin) {
    const wchar_t* ordered[] = {L"中文群", L"Alpha", L"alpha", L"beta", L"42 club", L"#tag", L""};
    for (uint32_t i = 0; i < std::size(ordered); ++i)
        tribes()->update_tribe(group(i + 1, ordered[i], 2).get(), true);
    qel::kx::ivec_dll* list = nullptr;
    tribes()->get_org_tribes(&list);
    EXPECT_EQ(names_of(list), std::vector<std::wstring>(std::begin(ordered), std::end(ordered)));
}

// The order must be a strict weak order for every name std::sort may meet, U+0080 included.
TEST_F(TribeManager, NameOrderIsStrictWeakOverAwkwardAndRandomNames) {
    std::vector<std::unique_ptr<tribe_info, void (*)(tribe_info*)>> groups;
    for (const wchar_t* name : {L"\u0080x", L"\u00e9t\u00e9", L"a", L"!x", L"1x", L"", L"\u4e2d"})
        groups.push_back(group(0, name));
    // The fixed seed gives the same names on every run, so the indexes in a failure message can be
    // looked up again.
    std::mt19937 random(74);
    const std::wstring alphabet = L"aZ09!~ \u0080\u0081\u00e9\u03a9";
    for (int i = 0; i < 1000; ++i) {
        std::wstring name;
        // Counts down to and including 0, so a name has one to four characters; the empty name
        // comes only from the fixed list above.
        for (int n = random() % 4; n >= 0; --n) name += alphabet[random() % alphabet.size()];
        groups.push_back(group(0, name.c_str()));
    }
    auto less = [&](size_t a, size_t b) {
        return statebank::tribe_name_less(groups[a].get(), groups[b].get());
    };
    const size_t n = groups.size();
    // Each pair is compared once and kept. With 7 + 1000 names that is 1007 x 1007, about a
    // million comparisons, and the triple loop below then only reads the table.
    std::vector<std::vector<char>> table(n, std::vector<char>(n));
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b) table[a][b] = less(a, b);
    for (size_t a = 0; a < n; ++a) {
        // No name may sort before itself, and no two names may each sort before the other;
        // std::sort has undefined behaviour with an order that breaks this.
        ASSERT_FALSE(table[a][a]) << a;
        for (size_t b = 0; b < n; ++b) ASSERT_FALSE(table[a][b] && table[b][a]) << a << "/" << b;
    }
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b) {
            // Only pairs with a before b matter for the chain rule: if b is also before c, then a
            // must be before c. At most half of all pairs get past this line, which roughly halves
            // the work.
            if (!table[a][b]) continue;
            for (size_t c = 0; c < n; ++c)
                ASSERT_FALSE(table[b][c] && !table[a][c]) << a << "<" << b << "<" << c;
        }
}

}  // namespace
