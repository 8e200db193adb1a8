#include "directory_tab.h"

#include "screen_grab.h"

namespace two_clients {

namespace {

constexpr int kEnterpriseRow = 34, kDepartmentRow = 32, kMemberRow = 60;

}  // namespace

std::optional<directory_tab> directory_tab::show(client& who, int scale, const std::string& scratch_folder) {
    who.raise_main();
    if (!who.click("ferlo_main", "orgpane")) return std::nullopt;
    const std::optional<place> tree = who.place_of("ferlo_main", "tree_enterprise");
    if (!tree) return std::nullopt;
    return directory_tab(*tree, scale, scratch_folder);
}

place directory_tab::department() const {
    const int top = tree_.top + kEnterpriseRow * scale_;
    return {tree_.left, top, tree_.right, top + kDepartmentRow * scale_};
}

place directory_tab::member(int index) const {
    const int top = department().bottom + index * kMemberRow * scale_;
    return {tree_.left, top, tree_.right, top + kMemberRow * scale_};
}

bool directory_tab::open_department(client& who) const {
    // The directory fills its tree after sign-in: the department's row is drawn before its fold
    // button is clicked.
    const place row = department();
    const long area = long(row.right - row.left) * (row.bottom - row.top);
    if (!keep_trying([&] { return pixels_of_colour(grab_screen(row, scratch_), Qt::white) < area; })) return false;
    // The fold button: 17 pixels from the tree's left, in the middle of the row.
    return who.click_at(tree_.left + 17 * scale_, row.centre_y());
}

}  // namespace two_clients
