#pragma once

// Local deletions of enterprise directory rows that belong together: run in order in one
// transaction of the contacts database; the first SQL error is logged, undoes the earlier ones and
// stops the rest. A removal that matches no row is no failure.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace parlo::service::enter {

struct RowRemoval {
    std::function<int()> remove;  // a table's remove: 0 deleted, 2 no row, 1 SQL error
    std::string failure;          // the whole error line of its failure
};

// True when every removal went through and the transaction committed.
bool removeRowsTogether(const std::vector<RowRemoval>& removals, const std::string& function);

// Everything of the enterprise: its row, member cards, departments and memberships, in that order.
bool removeEnterpriseRows(std::uint32_t enterId, const std::string& function);

}  // namespace parlo::service::enter
