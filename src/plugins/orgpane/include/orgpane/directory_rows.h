#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <uilib/devector.h>
#include <uilib/list.h>
#include <utility>
#include <vector>

namespace UiLib {
class CTreeViewUI;
}

namespace qel::orgpane {

struct department_node;

// The directory tree's rows as data on the toolkit's row source: the enterprises' rows and, below
// each open one, the rows of its open departments, each department followed by its own rows when
// open, its members after its departments (before them when members come first). The tree makes
// controls only for the rows in its view and binds them as they scroll; a member row reads its
// presence, picture and signature when bound, so a change of any of them binds again only the
// rows in view that show the user. Opening or closing a department puts its rows in or takes
// them out at one place (the rows above and below are moved, not read again). UI thread only.
class directory_rows : public UiLib::IListRowSource {
public:
    static constexpr int kEnterpriseKind = 0, kDepartmentKind = 1, kMemberKind = 2;
    struct shown_row {
        department_node* node = nullptr;
        // The member of the department the row shows, or -1 for the department's own row.
        int member = -1;
        // The row's level (the enterprise's 0), kept with it: the rows of departments just let go
        // of are measured without reading them.
        int depth = 0;
    };
    // What the row source did, for the tests that count the work of a step.
    struct work {
        size_t controls_made = 0;
        size_t rows_bound = 0;
        // Rows whose height or kind the list asked for.
        size_t rows_read = 0;
        // Rows moved in the rows' store (room made or closed), growth included.
        size_t rows_moved = 0;
    };

    explicit directory_rows(UiLib::CTreeViewUI& tree);
    ~directory_rows() override;
    directory_rows(const directory_rows&) = delete;
    directory_rows& operator=(const directory_rows&) = delete;

    int GetRowCount() override { return static_cast<int>(rows_.size()); }
    int GetRowHeight(int index) override;
    int GetRowKind(int index) override;
    UiLib::CControlUI* CreateRow(int kind) override;
    void BindRow(UiLib::CControlUI* row, int index) override;

    // The enterprise rows: `root` put in before the top row at `place` (the end past the last).
    void insert_top(department_node& root, int place);
    void remove_top(department_node& root);
    int top_count() const { return static_cast<int>(tops_.size()); }
    department_node* top(int place) const { return tops_[static_cast<size_t>(place)]; }

    // Opens or closes a shown department (or enterprise), its rows put in or taken out; `hint`
    // is where its row is when the caller knows it (a click's row).
    void set_expanded(department_node& node, bool expanded, int hint = -1);
    // The department's children changed (built, added, removed, reordered): its rows below are
    // made again when it is shown and open.
    void children_changed(department_node& node);
    // A member was put in at place `member` of the department's members, or taken out of it: its
    // one row goes in or out, the department's other rows stay (those of the members after it
    // are moved, none read or bound again).
    void member_inserted(department_node& node, int member);
    void member_removed(department_node& node, int member);
    // The department's own row shows something else.
    void row_changed(const department_node& node);
    // The rows in view of the user's members (every member row when `user_id` is 0) are bound
    // again: their presence, picture or record changed.
    void user_changed(uint32_t user_id);
    // The same for each user of a report.
    void users_changed(const std::vector<uint32_t>& users);

    // What a member row shows besides the directory's record.
    void set_face(uint32_t user_id, const std::wstring& path) { faces_[user_id] = path; }
    void drop_face(uint32_t user_id) { faces_.erase(user_id); }
    // The name of the member card's answer, for the enterprise's rows of the user.
    void set_name(uint32_t ent_id, uint32_t user_id, const std::wstring& name) { names_[{ent_id, user_id}] = name; }
    // The connection was lost: every member row shows the user offline until a report names them.
    void all_offline();
    void presence_reported(uint32_t user_id);
    // Signed in again: rows show the presence the global data holds.
    void presence_known();

    const shown_row* row(int index) const;
    // The row of the department (or enterprise), or of its member; -1 when not shown.
    int index_of(const department_node& node, int hint = -1) const;
    int index_of_member(const department_node& node, uint32_t user_id) const;
    // While rows are bound their folders' notifications are no clicks.
    bool binding() const { return binding_; }
    work counted() const;

private:
    // The rows of `node`'s open subtree below its own row, in order, into `out`.
    void append_rows(const department_node& node, std::vector<shown_row>& out) const;
    // The rows below the row at `index` (deeper than it) as a count.
    int subtree_rows(int index) const;
    // Where the row of member `member` of the open department shown at `at` goes, when its rows
    // below hold `shown_members` member rows of its own.
    int member_place(int at, int member, size_t shown_members) const;
    // The department's member rows from `from` on show the member `delta` places on.
    void renumber(const department_node& node, int from, int delta);
    bool shown(const department_node& node) const;
    int selected_after(int at, int count) const;
    void bind_member(UiLib::CControlUI* control, const shown_row& row);
    // Binds again the rows in view whose member `changed` says.
    template <class Changed>
    void rebind_members(Changed changed);

    UiLib::CTreeViewUI& tree_;
    std::weak_ptr<void> tree_alive_;
    std::vector<department_node*> tops_;
    // Room at both ends: a department opened near the top moves the rows above it.
    UiLib::Devector<shown_row> rows_;
    std::unordered_map<uint32_t, std::wstring> faces_;
    std::map<std::pair<uint32_t, uint32_t>, std::wstring> names_;
    bool offline_ = false;
    std::unordered_set<uint32_t> reported_;
    // The users not in the user list asked of the service once each.
    std::unordered_set<uint32_t> asked_;
    bool binding_ = false;
    work work_;
};

}  // namespace qel::orgpane
