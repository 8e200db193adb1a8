#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "popkit/member_index.h"

namespace {

using qel::popkit::department_node;
using qel::popkit::member_index;

// Stand-ins for the rows: the index only hands their addresses back.
department_node* row(int n) {
    static char rows[8];
    return reinterpret_cast<department_node*>(&rows[n]);
}

std::vector<department_node*> sorted(std::vector<department_node*> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// Each user's rows, whatever the ids (sequential, sharing their low bits, in several rows, none).
TEST(MemberIndex, FindsEveryRowHoldingTheUser) {
    std::vector<uint32_t> spread, shared_low_bits;
    for (uint32_t i = 1; i <= 3000; ++i) spread.push_back(100000 + i);
    for (uint32_t i = 1; i <= 3000; ++i) shared_low_bits.push_back(i << 16);
    const std::vector<uint32_t> mixed{100001, 65536, 0, 7};
    member_index index;
    index.make({{row(0), spread}, {row(1), shared_low_bits}, {row(2), mixed}, {row(3), {}}});
    const struct {
        uint32_t user;
        std::vector<department_node*> rows;
    } cases[] = {
        {100001, {row(0), row(2)}}, {103000, {row(0)}}, {65536, {row(1), row(2)}}, {3000u << 16, {row(1)}},
        {7, {row(2)}},              {8, {}},            {0, {}},                    {103001, {}},
    };
    std::vector<department_node*> found{row(4)};
    for (const auto& c : cases) {
        index.find(c.user, found);
        EXPECT_EQ(sorted(found), sorted(c.rows)) << c.user;
    }
}

TEST(MemberIndex, AnEmptyOrUnmadeIndexHoldsNobody) {
    member_index index;
    std::vector<department_node*> found{row(0)};
    index.find(1, found);
    EXPECT_TRUE(found.empty());
    index.make({});
    index.find(1, found);
    EXPECT_TRUE(found.empty());
    const std::vector<uint32_t> five{5}, six{6};
    index.make({{row(0), five}});
    index.make({{row(1), six}});
    index.find(5, found);
    EXPECT_TRUE(found.empty()) << "made again, it holds only the new rows";
}
