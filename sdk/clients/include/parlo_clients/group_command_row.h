#pragma once

// What the group service's command rows share beyond the reads' rows: the shared reply struct and
// the one local write a command makes after its 200.

#include <cstdint>
#include <rpc/shared_types.h>

#include "parlo_clients/group_service_row.h"
#include "parlo_tables/auto_transaction.h"

namespace parlo::service::group {

namespace rpc_shared = ::pro::ferlo::cross::shared::service;

// Runs `write` on the table object `Table` in a transaction of its own; true when it failed (the
// row keeps its old value, the caller logs the command's failure text).
template <class Table, class Write>
bool localWriteFailed(Write&& write) {
    Table* table = Table::getInstance();
    database::AutoTransaction transaction(table);
    return !write(*table);
}

// Drops a group's card and member rows in one transaction (rolled back when either fails with a
// database error; a group not stored passes). The step that failed, if any.
enum class GroupRemoval { done, cardFailed, membersFailed };
GroupRemoval removeGroupLocally(std::uint32_t groupNumber);

}  // namespace parlo::service::group
