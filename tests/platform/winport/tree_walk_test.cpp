// Trees of outside data let go of without a stack frame a level: a chain deeper than the stack
// holds is freed, each node once.
#include <winport/tree_walk.h>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct node {
    explicit node(int& freed) : freed_(freed) {}
    ~node() {
        winport::free_below(children, &node::children);
        ++freed_;
    }
    std::vector<std::unique_ptr<node>> children;
    int& freed_;
};

TEST(TreeWalk, ADeepChainAndAWideLevelAreFreedEachNodeOnce) {
    int freed = 0;
    constexpr int kDepth = 500000, kWide = 1000;
    {
        node top(freed);
        node* at = &top;
        for (int i = 0; i < kDepth; ++i) {
            at->children.push_back(std::make_unique<node>(freed));
            at = at->children.back().get();
        }
        for (int i = 0; i < kWide; ++i) top.children.push_back(std::make_unique<node>(freed));
    }
    EXPECT_EQ(freed, kDepth + kWide + 1);
}

}  // namespace
