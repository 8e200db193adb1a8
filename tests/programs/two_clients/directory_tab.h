#pragma once

#include <optional>
#include <string>

#include "two_clients.h"

namespace two_clients {

// The directory tab (组织) of a copy's main window. Its rows have no names: they are placed by
// their fixed heights under the tree's top (the enterprise's 34 pixels, a department's 32, a
// member's 60, at 100 %), the seeded enterprise's first department (研发部) first below it.
class directory_tab {
public:
    // Shows the tab in `who`'s main window (raised), once its tree is placed.
    static std::optional<directory_tab> show(client& who, int scale, const std::string& scratch_folder);

    const place& tree() const { return tree_; }
    place department() const;
    // The row of the department's `index`-th member (from 0) once the department is open.
    place member(int index) const;
    // Opens the department with its fold button once the directory has filled its row.
    bool open_department(client& who) const;

private:
    directory_tab(const place& tree, int scale, std::string scratch_folder)
        : tree_(tree), scale_(scale), scratch_(std::move(scratch_folder)) {}

    place tree_;
    int scale_;
    std::string scratch_;
};

}  // namespace two_clients
