/*
 * Checks a helper that keeps the nodes of erased map entries and uses them for later ones. The
 * plain pair of calls drops the value at once, while the KeepingValue pair leaves it in the node
 * with its capacity.
 */
#include "parlo_core/spare_nodes.h"

#include <gtest/gtest.h>
#include <memory>
#include <unordered_map>
#include <vector>

using parlo::common::SpareNodes;

TEST(SpareNodes, AnErasedEntryLetsGoOfItsValueAtOnceAndItsNodeServesTheNextEntry) {
    using Map = std::unordered_map<int, std::shared_ptr<int>>;
    Map map;
    SpareNodes<Map> spare;
    const auto value = std::make_shared<int>(1);
    spare.emplace(map, 1, value);
    // The entry's address identifies its node; finding the same address under key 2 proves the
    // reuse.
    const auto* node = &*map.find(1);
    EXPECT_EQ(value.use_count(), 2);
    spare.erase(map, map.find(1));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(value.use_count(), 1);

    const auto placed = spare.emplace(map, 2, std::make_shared<int>(2));
    EXPECT_TRUE(placed.second);
    EXPECT_EQ(&*placed.first, node);
    EXPECT_EQ(*map.at(2), 2);
}

TEST(SpareNodes, AnExistingEntryStaysAndTheOfferedValueIsLeftUntouched) {
    using Map = std::unordered_map<int, std::shared_ptr<int>>;
    Map map;
    SpareNodes<Map> spare;
    spare.emplace(map, 1, std::make_shared<int>(1));
    // With a spare node at hand, the next emplace could move the offered value into it before
    // noticing the duplicate key. The checks on offered rule that out.
    spare.erase(map, map.emplace(9, nullptr).first);  // one node kept
    auto offered = std::make_shared<int>(2);
    const auto placed = spare.emplace(map, 1, std::move(offered));
    EXPECT_FALSE(placed.second);
    EXPECT_EQ(*placed.first->second, 1);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(*offered, 2);
    EXPECT_EQ(map.size(), 1u);
}

TEST(SpareNodes, AValueKeptWithItsNodeKeepsItsRoom) {
    using Map = std::unordered_map<int, std::vector<int>>;
    Map map;
    SpareNodes<Map> spare;
    auto& list = spare.emplaceKeepingValue(map, 1).first->second;
    list.assign(100, 7);
    // clear removes the elements but leaves the capacity, which is what should survive the move to
    // key 2.
    list.clear();
    spare.eraseKeepingValue(map, map.find(1));
    const auto placed = spare.emplaceKeepingValue(map, 2);
    EXPECT_TRUE(placed.second);
    EXPECT_TRUE(placed.first->second.empty());
    EXPECT_GE(placed.first->second.capacity(), 100u);
}
