#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Trees this system walks are often made of outside data (the departments a service lists, nested
// as deep as its parent ids say): a walk that calls itself once a level ends the program on a
// chain deeper than the stack holds. These walks keep their way down on the heap, so a chain costs
// memory in proportion to its depth, and each node is entered once.
namespace winport {

// Walks the descendants of `root` in pre-order. `children_of(node)` gives a node's children in
// their order, as a container of nodes; `enter(child)` is called for each child before its own
// children are asked for and says whether to go below it; `leave(node)` is called for `root` and
// for each node gone below once all its children are done.
template <class Node, class ChildrenOf, class Enter, class Leave>
void walk_below(Node root, ChildrenOf&& children_of, Enter&& enter, Leave&& leave) {
    struct level {
        Node node;
        std::vector<Node> children;
        std::size_t next = 0;
    };
    std::vector<level> path;
    auto go_below = [&](Node node) {
        std::vector<Node> children;
        if constexpr (std::is_same_v<decltype(children_of(node)), std::vector<Node>>) {
            children = children_of(node);
        } else {
            const auto& listed = children_of(node);
            children.assign(listed.begin(), listed.end());
        }
        path.push_back({std::move(node), std::move(children), 0});
    };
    go_below(std::move(root));
    while (!path.empty()) {
        level& at = path.back();
        if (at.next == at.children.size()) {
            leave(at.node);
            path.pop_back();
            continue;
        }
        Node child = at.children[at.next++];
        // `at` may move when the path grows: nothing reads it past this point.
        if (enter(child)) go_below(std::move(child));
    }
}

template <class Node, class ChildrenOf, class Enter>
void walk_below(Node root, ChildrenOf&& children_of, Enter&& enter) {
    walk_below(std::move(root), std::forward<ChildrenOf>(children_of), std::forward<Enter>(enter),
               [](const Node&) {});
}

// Lets go of the subtrees owned by `children` (each node owning its own children in its member
// `below`) without a stack frame a level: each node's children are taken out before it is freed.
template <class Node>
void free_below(std::vector<std::unique_ptr<Node>>& children, std::vector<std::unique_ptr<Node>> Node::*below) {
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node> last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : (*last).*below) pending.push_back(std::move(child));
        ((*last).*below).clear();
    }
}

}  // namespace winport
