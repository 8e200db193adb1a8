#pragma once

#include <unordered_set>

namespace qel::popkit {

struct department_node;
struct department_member_row;

// What an enterprise tree's rows show that changed since the rows in view were last bound:
// departments (their check state or folder) and member rows (their tick or face), each by kind.
// While held (a department's tick, a refresh), changes gather and are shown once at its end.
class tree_changes {
public:
    void mark(const department_node& department) { departments_.insert(&department); }
    void mark(const department_member_row& row) { members_.insert(&row); }
    bool marked(const department_node& department) const { return departments_.count(&department) != 0; }
    bool marked(const department_member_row& row) const { return members_.count(&row) != 0; }
    bool empty() const { return departments_.empty() && members_.empty(); }
    void clear() {
        departments_.clear();
        members_.clear();
    }

    // Changes are shown only once every hold is let go. Not a scope object: a hold taken around
    // calls that may destroy the tree is let go only when the tree is still there.
    bool held() const { return holds_ > 0; }
    void hold() { ++holds_; }
    void let_go() { --holds_; }

private:
    std::unordered_set<const department_node*> departments_;
    std::unordered_set<const department_member_row*> members_;
    int holds_ = 0;
};

}  // namespace qel::popkit
