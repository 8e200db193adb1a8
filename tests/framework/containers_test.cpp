/*
 * Runs the container implementations through shared tests of who releases a stored object and
 * when, then through tests of order, cursor and lookup. Each adapter gives one container kind a
 * common way to add and clear and states whether it owns its elements, and the typed fixtures
 * repeat each test for every adapter in their list. Objects report their releases and destructions
 * to a ledger by id, so a missing or repeated release shows up as a wrong count.
 */
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "interface/container_impl.h"

namespace {

using namespace qel::kx;

// Records every release and every destruction by object id.
struct Ledger {
    std::map<int, int> releases;
    std::map<int, int> destroyed;
};

// An element that reports to a ledger. It keeps a reference to that ledger, which must therefore
// outlive the object.
class counted : public interface_base {
public:
    counted(Ledger& ledger, int id) : ledger_(ledger), id_(id) {}
    ~counted() override { ++ledger_.destroyed[id_]; }
    void release() override {
        // Counted before the base call, which may destroy this object and id_ with it.
        ++ledger_.releases[id_];
        interface_base::release();
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    int id() const { return id_; }

private:
    Ledger& ledger_;
    int id_;
};

struct counted_tag {
    static constexpr const wchar_t* text = L"icounted_vec";
};

// One adapter per container kind: how to add an element, how to clear, and whether the kind
// owns the references it stores.
struct OwningVector {
    using type = ivec_dll_impl;
    using element = interface_base*;
    static constexpr bool owns = true;
    static void add(type& c, counted* o) { c.push_back(o); }
    // The true asks for the elements to be released; with false they are dropped and the caller
    // keeps the references.
    static void clear(type& c) { c.clear(true); }
};
struct PlainVector {
    using type = std_container_impl<counted_tag, std::vector<counted*>, counted*>;
    using element = counted*;
    static constexpr bool owns = false;
    static void add(type& c, counted* o) { c.push_back(o); }
    // Even with true this kind releases nothing, because it does not own its elements.
    static void clear(type& c) { c.clear(true); }
};
struct PlainList {
    using type = std_list_impl<counted_tag, std::list<counted*>, counted*>;
    using element = counted*;
    static constexpr bool owns = false;
    // Stores the objects in reverse order, which does not matter to the shared tests, as they
    // check by id.
    static void add(type& c, counted* o) { c.push_front(o); }
    static void clear(type& c) { c.clear(); }
};
struct IntKeyedObjects {
    using type = iint2dll_map_impl;
    static constexpr bool owns = true;
    static void add(type& c, counted* o) { c.insert(o->id(), o, false); }
    static void clear(type& c) { c.clear(); }
};
struct TextKeyedObjects {
    using type = istr2dll_map_impl;
    static constexpr bool owns = true;
    // The key text is a temporary that ends with this statement, so the map has to keep its own
    // copy.
    static void add(type& c, counted* o) { c.insert(std::to_wstring(o->id()).c_str(), o, false); }
    static void clear(type& c) { c.clear(); }
};
struct RepeatedKeyObjects {
    using type = istr2dll_multimap_impl;
    static constexpr bool owns = true;
    // Every object goes under one key, so a size of 3 after three adds also shows that repeated
    // keys are kept.
    static void add(type& c, counted* o) { c.insert(L"same", o, false); }
    static void clear(type& c) { c.clear(); }
};
struct PlainMap {
    using type = std_map_impl<counted_tag, int, counted*, int, counted*>;
    static constexpr bool owns = false;
    static void add(type& c, counted* o) { c.insert(o->id(), o, false); }
    static void clear(type& c) { c.clear(); }
};

// Selects the objects with an even id above 0.
template <class Func, class Element>
struct selects_even_ids : Func {
    bool operator()(Element element) override {
        // The cast holds because the tests put nothing but counted objects into these containers.
        const int id = static_cast<counted*>(element)->id();
        return id % 2 == 0 && id > 0;
    }
};

template <class Kind>
class EveryContainer : public ::testing::Test {
protected:
    using container = typename Kind::type;

    // Ids run from 0, so after one call objects_[id] is the object with that id. A new object's
    // single reference passes to an owning container; for the other kinds it stays with the test.
    void fill(container& c, int count) {
        for (int id = 0; id < count; ++id) {
            objects_.push_back(new counted(ledger_, id));
            Kind::add(c, objects_.back());
        }
    }

    // An owning kind released each listed object exactly once and that freed it; any other kind
    // released nothing, and the test gives the objects back.
    void expect_released_once(const std::vector<int>& ids) {
        for (int id : ids) {
            if (Kind::owns) {
                EXPECT_EQ(ledger_.releases[id], 1) << "object " << id;
                EXPECT_EQ(ledger_.destroyed[id], 1) << "object " << id;
            } else {
                EXPECT_EQ(ledger_.releases[id], 0) << "object " << id;
            }
        }
    }

    void TearDown() override {
        // With an owning kind the pointers in objects_ may already refer to freed objects, so they
        // are released here only for the other kinds.
        if (!Kind::owns) {
            for (counted* o : objects_) o->release();
        }
        // Checked after the test's own releases, so it covers both kinds; a 2 would mean an object
        // was destroyed twice.
        for (const auto& [id, times] : ledger_.destroyed) EXPECT_EQ(times, 1) << "object " << id;
    }

    Ledger ledger_;
    std::vector<counted*> objects_;
};

using Kinds = ::testing::Types<OwningVector, PlainVector, PlainList, IntKeyedObjects, TextKeyedObjects,
                               RepeatedKeyObjects, PlainMap>;
TYPED_TEST_SUITE(EveryContainer, Kinds);

TYPED_TEST(EveryContainer, DestructionReleasesEachElementOnce) {
    auto* c = new typename TypeParam::type;
    this->fill(*c, 3);
    EXPECT_EQ(c->size(), 3);
    c->release();
    this->expect_released_once({0, 1, 2});
}

TYPED_TEST(EveryContainer, ClearReleasesEachElementOnceAndDestructionNothingMore) {
    auto* c = new typename TypeParam::type;
    this->fill(*c, 3);
    TypeParam::clear(*c);
    EXPECT_TRUE(c->size() == 0);
    // The container is now empty, so its destruction must not release the elements again; a second
    // release would raise their counts to 2.
    c->release();
    this->expect_released_once({0, 1, 2});
}

template <class Kind>
class EverySequence : public EveryContainer<Kind> {};
using SequenceKinds = ::testing::Types<OwningVector, PlainVector, PlainList>;
TYPED_TEST_SUITE(EverySequence, SequenceKinds);

TYPED_TEST(EverySequence, RemoveAndRemoveIfReleaseEachRemovedElementOnce) {
    auto* c = new typename TypeParam::type;
    this->fill(*c, 5);
    c->remove(this->objects_[1]);
    // Derives from the container's own predicate type, whose argument type differs between the
    // kinds.
    selects_even_ids<typename TypeParam::type::qel_func_t, typename TypeParam::element> predicate;
    c->remove_if(&predicate);
    // Owning kinds shrink to what they keep; the others keep their size.
    EXPECT_EQ(c->size(), TypeParam::owns ? 2 : 5);
    // Checked before the container goes, so these releases can only come from the two removals. Of
    // ids 0 to 4, remove takes 1 and the predicate takes 2 and 4, which leaves 0 and 3 for the
    // destruction below.
    this->expect_released_once({1, 2, 4});
    c->release();
    this->expect_released_once({0, 3});
}

TEST(OwningSequence, KeptElementsStayInOrderAfterRemove) {
    Ledger ledger;
    auto* c = new ivec_dll_impl;
    std::vector<counted*> objects;
    for (int id = 0; id < 4; ++id) {
        objects.push_back(new counted(ledger, id));
        c->push_back(objects.back());
    }
    c->remove(objects[2]);
    std::vector<interface_base*> kept;
    for (c->move_first(); !c->is_end(); c->move_next()) kept.push_back(c->get());
    EXPECT_EQ(kept, (std::vector<interface_base*>{objects[0], objects[1], objects[3]}));

    // erase hands the references back to the caller; erase_current releases.
    c->erase(objects[0]);
    EXPECT_EQ(ledger.releases[0], 0);
    c->move_first();
    c->erase_current();
    EXPECT_EQ(ledger.releases[1], 1);
    EXPECT_EQ(c->get(), objects[3]);
    // Drops object 3 without releasing it, so the test has to release both 0 and 3 at the end.
    c->clear(false);
    c->release();
    EXPECT_EQ(ledger.releases[3], 0);
    objects[0]->release();
    objects[3]->release();
}

TEST(WideStringSequence, StoresCopiesAndComparesByText) {
    auto* names = new ivec_str_impl;
    EXPECT_STREQ(names->name(), L"ivec_str");
    EXPECT_TRUE(names->empty());
    names->move_first();
    EXPECT_TRUE(names->is_end());

    std::wstring source = L"b";
    for (const wchar_t* text : {L"b", L"a", L"b", L"c", L"b"}) names->push_back(text);
    names->push_back(source.c_str());
    // Changing the source after the insert shows that the text was copied: a stored pointer would
    // no longer read "b", and the erase below would miss that entry.
    source = L"changed";
    // Removes all four entries equal to "b", not just the first, and shrinks the sequence.
    names->erase(L"b");
    std::vector<std::wstring> left;
    for (names->move_first(); !names->is_end(); names->move_next()) left.push_back(names->get());
    EXPECT_EQ(left, (std::vector<std::wstring>{L"a", L"c"}));

    names->push_back(L"d");
    names->push_back(L"e");
    names->remove(L"c");  // a, d, e at the front; the size stays
    EXPECT_EQ(names->size(), 4);
    names->move_first();
    EXPECT_STREQ(names->get(), L"a");

    struct starts_with_d : ivec_str::qel_func_t {
        bool operator()(const wchar_t* text) override { return text[0] == L'd'; }
    } predicate;
    EXPECT_EQ(names->count_if(&predicate), 1);
    // The true moves the cursor to the match, which the get and erase_current below rely on.
    EXPECT_TRUE(names->find_if(&predicate, true));
    EXPECT_STREQ(names->get(), L"d");
    names->erase_current();
    EXPECT_STREQ(names->get(), L"e");
    names->release();
}

TEST(Maps, TheStringMapIsWalkedInInsertionOrder) {
    // Lives on the stack, so it is not ended with release() as the maps made with new are.
    istr2str_map_impl picked;
    // These keys are in neither text nor number order, so a sorted map could not pass. Inserting
    // "7" again neither adds an entry nor moves the old one.
    const std::vector<std::wstring> keys = {L"30", L"7", L"100", L"2", L"55"};
    for (const std::wstring& key : keys) picked.insert(key.c_str(), L"n", false);
    picked.insert(L"7", L"again", false);
    picked.erase(L"100");
    std::vector<std::wstring> walked;
    for (picked.move_first(); !picked.is_end(); picked.move_next()) walked.emplace_back(picked.key());
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"30", L"7", L"2", L"55"}));
    EXPECT_TRUE(picked.find(L"2", true));
    EXPECT_STREQ(picked.key(), L"2");
    picked.erase_current();
    EXPECT_STREQ(picked.key(), L"55") << "the cursor on the next entry";
    EXPECT_EQ(picked.size(), 3);
}

TEST(Maps, InsertNeverReplacesAndLookupReturnsTheDefault) {
    auto* settings = new istr2str_map_impl;
    EXPECT_STREQ(settings->name(), L"istr2str_map");
    EXPECT_TRUE(settings->insert(L"k", L"first", false));
    // The key is present, so the insert fails and the stored value stays. The cursor is then on
    // the existing entry, as key and value show.
    EXPECT_FALSE(settings->insert(L"k", L"second", true));
    EXPECT_STREQ(settings->key(), L"k");
    EXPECT_STREQ(settings->value(), L"first");
    const wchar_t* fallback = L"none";
    // Compares addresses, not text: lookup has to return the very pointer it was given.
    EXPECT_EQ(settings->lookup(L"absent", fallback), fallback);
    EXPECT_FALSE(settings->find(L"absent", true));
    EXPECT_TRUE(settings->is_end());
    settings->release();

    auto* numbers = new iint2int_map_impl;
    for (int i = 0; i < 5; ++i) numbers->insert(i, i * 10, false);
    // erase_current already moves to the next entry, so move_next is called only when nothing was
    // erased; doing both would skip an entry. Keys 1 and 3 go, leaving 0, 2 and 4.
    for (numbers->move_first(); !numbers->is_end();) {
        if (numbers->key() % 2) {
            numbers->erase_current();
        } else {
            numbers->move_next();
        }
    }
    EXPECT_EQ(numbers->size(), 3);
    EXPECT_EQ(numbers->lookup(4, -1), 40);
    EXPECT_EQ(numbers->lookup(3, -1), -1);
    numbers->release();
}

TEST(Maps, OwningMapKeepsTheOfferedReferenceOnAPresentKey) {
    Ledger ledger;
    auto* first = new counted(ledger, 1);
    auto* second = new counted(ledger, 2);
    auto* map = new iint2dll_map_impl;
    EXPECT_TRUE(map->insert(7, first, false));
    // A refused insert does not take over the reference, so the test still owns second and
    // releases it itself.
    EXPECT_FALSE(map->insert(7, second, true));
    EXPECT_EQ(map->value(), first);
    EXPECT_EQ(ledger.releases[2], 0);
    map->release();
    EXPECT_EQ(ledger.releases[1], 1);
    second->release();
}

TEST(Maps, MultimapWalksOneKeyRange) {
    Ledger ledger;
    auto* map = new istr2dll_multimap_impl;
    // No pointer is kept here, so the map holds the only reference and its release must free all
    // three objects.
    EXPECT_TRUE(map->insert(L"k", new counted(ledger, 1), false));
    EXPECT_TRUE(map->insert(L"k", new counted(ledger, 2), false));
    EXPECT_TRUE(map->insert(L"other", new counted(ledger, 3), false));
    int seen = 0;
    for (map->equal_range(L"k"); !map->is_range_end(); map->move_next_in_range()) {
        EXPECT_STREQ(map->key(), L"k");
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    // For an absent key the range is empty from the start, so a loop like the one above would not
    // run at all.
    map->equal_range(L"absent");
    EXPECT_TRUE(map->is_range_end());
    map->release();
    EXPECT_EQ(ledger.destroyed.size(), 3u);
}

}  // namespace
