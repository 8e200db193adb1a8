/*
 * Keeps each enterprise's department tree in `department_info` and answers what lies below a
 * department, which chain leads up from it and which departments a user belongs to. A row names
 * its parent in `parent_id`, and the id "0" stands for the level above the top departments. Walks
 * up and down are recursive SQL over those links, except that queryParentsDepartments loads the
 * ancestors in batches and rebuilds the chains in memory. List queries append to the caller's
 * list, and methods that run their SQL here log database errors instead of letting them out.
 */
#include "parlo_tables/t_department_info.h"

#include <algorithm>
#include <unordered_map>

#include "field_value.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/uint64.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

using common::Utils;

// The most (enterprise, department) pairs one ancestor statement asks for.
constexpr std::size_t kPairsPerStatement = 39;

// The recursive walks use UNION, which drops a row already found: over cyclic parent links the
// walk stops where it would repeat a department instead of running forever.
constexpr char kDescendants[] =
    "with recursive dept(enter_id,dept_id,dept_name,parent_id,sort_no,synopsis,extend,user_count) as (\n\t"
    "select enter_id,dept_id,dept_name,parent_id,sort_no,synopsis,extend,user_count from department_info where "
    "enter_id=?1 and dept_id=?2\n\t"
    "union\n\t"
    "select d.enter_id,d.dept_id,d.dept_name,d.parent_id,d.sort_no,d.synopsis,d.extend,d.user_count from "
    "department_info as d\n\t"
    "inner join dept on dept.enter_id=d.enter_id and dept.dept_id=d.parent_id\n\t"
    ") select parent_id,dept_id,dept_name,sort_no,synopsis,extend,user_count from dept";

// What lies below a department, which itself need not be stored (a removed one's children are
// still found). SQLite walks the recursion with a queue, and UNION ends it at a cycle.
constexpr char kBelow[] =
    "with recursive below(dept_id) as (\n\t"
    "select dept_id from department_info where enter_id=?1 and parent_id=?2\n\t"
    "union\n\t"
    "select d.dept_id from department_info as d\n\t"
    "inner join below on d.enter_id=?1 and d.parent_id=below.dept_id\n\t"
    ") select dept_id from below";

// The same downward walk as kDescendants with just the columns the recursion needs. The starting
// department is part of the result and is counted too, so queryChildDeptsCount takes one off. If
// it is not stored, the walk has no first row and the count is 0.
constexpr char kDescendantCount[] =
    "with recursive dept(enter_id,dept_id,parent_id) as (\n\t"
    "select enter_id,dept_id,parent_id from department_info where enter_id=?1 and dept_id=?2\n\t"
    "union\n\t"
    "select t2.enter_id,t2.dept_id,t2.parent_id from department_info as t2\n\t"
    "inner join dept on dept.enter_id=t2.enter_id and dept.dept_id=t2.parent_id\n\t"
    ") select count(dept_id) from dept";

// Each upward step stays in the department's enterprise: ids repeat across enterprises.
constexpr char kAncestors[] =
    "WITH RECURSIVE cte(enter_id,dept_id,dept_name,parent_id,sort_no,synopsis) AS(\n\t"
    "SELECT enter_id,dept_id,dept_name,parent_id,sort_no,synopsis FROM department_info WHERE dept_id=?2 and "
    "enter_id=?1\n\t"
    "UNION\n\t"
    "SELECT a.enter_id,a.dept_id,a.dept_name,a.parent_id,a.sort_no,a.synopsis FROM department_info AS a INNER "
    "JOIN\n\t"
    "cte ON a.dept_id=cte.parent_id and a.enter_id=cte.enter_id\n\t"
    ") SELECT dept_id,dept_name,parent_id,sort_no,synopsis FROM cte";

// Walks from the department up to its root and adds ?3 to each row on the way, the department's
// own included. With C under B under A, adding 2 to C raises all three counts by 2. The walk
// collects rowids and UNION drops repeats, so a row is raised once even when the parent links form
// a cycle.
constexpr char kAddUsersCount[] =
    "WITH RECURSIVE tbl(rowid,enter_id,dept_id,parent_id) AS(\n\t"
    "SELECT rowid,enter_id,dept_id,parent_id FROM department_info WHERE enter_id=?1 AND dept_id=?2\n\t"
    "UNION\n\t"
    "SELECT dept.rowid,dept.enter_id,dept.dept_id,dept.parent_id FROM department_info AS dept INNER JOIN\n\t"
    "tbl ON dept.dept_id=tbl.parent_id AND dept.enter_id=tbl.enter_id\n\t"
    ") UPDATE department_info set user_count=user_count+?3 where rowid in (select rowid from tbl)";

// Names one department's row for the field getters and setters at the end of the file: the table,
// the key columns with their log labels, and the key values. Both keys are needed, since the
// department id alone may match rows of several enterprises.
FieldRow deptRow(TBase& table, std::uint32_t enterId, const std::string& deptId) {
    return FieldRow{table,     "department_info",         {{"enter_id", " enterId="}},
                    {enterId}, {{"dept_id", " deptId="}}, {deptId}};
}

// Rows of "parent_id,dept_id,dept_name,sort_no,synopsis,extend,user_count".
types::DepartmentInfo childRecord(const sqlite::SqlResult& row, std::uint32_t enterId) {
    // Both statements of queryChildDepts select the same seven columns in this order, which lets
    // one reader serve them. The enterprise id is not among the columns and comes from the
    // argument.
    types::DepartmentInfo info;
    info.parentId = row.getWString(0);
    info.deptId = row.getWString(1);
    info.deptName = row.getWString(2);
    info.sortNo = row.getUInt(3);
    info.synopsis = row.getWString(4);
    info.extend = row.getWString(5);
    info.userCount = row.getUInt(6);
    info.enterpriseId = enterId;
    return info;
}

// Rows of "dept_id,dept_name,parent_id,sort_no,synopsis".
types::DepartmentInfo chainRecord(const sqlite::SqlResult& row, std::uint32_t enterId) {
    // Leaves `extend` and `userCount` unset, as the ancestor statements do not select them. A
    // statement may add columns from index 5 on, which its caller reads itself: loadAncestors
    // finds the enterprise id there, queryFull the extend text and the user count.
    types::DepartmentInfo info;
    info.deptId = row.getWString(0);
    info.deptName = row.getWString(1);
    info.parentId = row.getWString(2);
    info.sortNo = row.getUInt(3);
    info.synopsis = row.getWString(4);
    info.enterpriseId = enterId;
    return info;
}

using DepartmentsById = std::unordered_map<std::wstring, types::DepartmentInfo>;
using DepartmentsByEnterprise = std::unordered_map<std::uint32_t, DepartmentsById>;

// The departments of `pairs` and all their ancestors, each within its enterprise.
void loadAncestors(TBase& table, const std::vector<const types::EnterDeptPair*>& pairs,
                   DepartmentsByEnterprise& found) {
    std::string roots;
    // Pair i takes parameters 2i+1 and 2i+2: the first pair uses ?1 and ?2, the second ?3 and ?4,
    // and the last of a full batch of 39 uses ?77 and ?78. The binding loop below must follow the
    // same numbering.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) roots += " OR ";
        roots +=
            "(enter_id=?" + std::to_string(2 * i + 1) + " AND dept_id=?" + std::to_string(2 * i + 2) + ")";
    }
    // One walk starts from all pairs together, so an ancestor shared by several of them is fetched
    // once. The enterprise id is selected last because rows of different enterprises come back
    // mixed and chainRecord expects its own five columns first.
    auto statement = table.compileSQL(
        "WITH RECURSIVE cte(enter_id,dept_id,dept_name,parent_id,sort_no,synopsis) AS(\n\t"
        "SELECT enter_id,dept_id,dept_name,parent_id,sort_no,synopsis FROM department_info WHERE " +
        roots +
        "\n\tUNION\n\t"
        "SELECT a.enter_id,a.dept_id,a.dept_name,a.parent_id,a.sort_no,a.synopsis FROM department_info AS a "
        "INNER JOIN\n\tcte ON a.dept_id=cte.parent_id and a.enter_id=cte.enter_id\n\t"
        ") SELECT dept_id,dept_name,parent_id,sort_no,synopsis,enter_id FROM cte GROUP BY enter_id,dept_id");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        statement->bind(static_cast<int>(2 * i + 1), static_cast<unsigned int>(pairs[i]->enterId));
        statement->bind(static_cast<int>(2 * i + 2), Utils::toUTF8(pairs[i]->deptId));
    }
    for (auto row = statement->query(); !row->eof(); row->nextRow()) {
        types::DepartmentInfo info = chainRecord(*row, row->getUInt(5));
        // The move takes place inside the assignment, after both subscripts have read their keys
        // from `info`. A department already loaded by an earlier batch is simply overwritten.
        found[info.enterpriseId][info.deptId] = std::move(info);
    }
}

// The chain from the department up to its root, walked in memory; a department met twice (a
// cycle in the parent links) ends it.
std::list<types::DepartmentInfo> chainOf(const DepartmentsById& departments, std::wstring deptId) {
    std::list<types::DepartmentInfo> chain;
    std::set<std::wstring> visited;
    // The insert is part of the condition: it marks the id as visited and fails on the second
    // meeting. For A with parent B and B with parent A, starting at A, the loop takes A and B and
    // stops when A comes up again.
    while (deptId != L"0" && visited.insert(deptId).second) {
        const auto it = departments.find(deptId);
        // A parent that is not stored ends the chain early; what was found so far is still
        // returned. An unknown starting department gives an empty chain.
        if (it == departments.end()) break;
        // Adding at the front puts the topmost department first and the one asked for last. The
        // record is copied, since other pairs may need the same ancestor from the map.
        chain.push_front(it->second);
        deptId = it->second.parentId;
    }
    return chain;
}

}  // namespace

TDepartmentInfo* TDepartmentInfo::getInstance() {
    static TDepartmentInfo instance;
    return &instance;
}

bool TDepartmentInfo::save(const DepartmentRecord& record, std::uint64_t updateTime) {
    return writeRow(
        [&] {
            // Replacing deletes the old row before inserting the new one, so columns not given a
            // value would be lost. `record` is not the source of `extend` and `user_count`; the
            // two subselects carry them over from the old row, and give NULL for a new department.
            // The numbered parameters let ?1 and ?3 serve both the values and the subselects with
            // one bind each.
            auto statement = compileSQL(
                "insert or replace into department_info(dept_id,dept_name,enter_id,parent_id,sort_no,synopsis,"
                "update_time,extend,user_count) values(?1, ?2, ?3, ?4, ?5, ?6, ?7,(select extend from "
                "department_info where enter_id=?3 and dept_id=?1),(select user_count from department_info where "
                "enter_id=?3 and dept_id=?1))");
            statement->bind(1, record.deptId);
            statement->bind(2, record.deptName);
            statement->bind(3, static_cast<unsigned int>(record.enterId));
            statement->bind(4, record.parentId);
            statement->bind(5, static_cast<unsigned int>(record.sortNo));
            statement->bind(6, record.synopsis);
            statement->bind(7, common::Uint64(updateTime).bound());
            return statement;
        },
        {PARLO_FUNCTION_NAME(),
         " enterId=" + std::to_string(record.enterId) + ", deptId=" + record.deptId + ","},
        "TDepartmentInfo save failed. ");
}

bool TDepartmentInfo::save(const enterprise_rpc::DepartmentInfo& info, std::uint64_t updateTime) {
    return writeRow(
        [&] {
            // Unlike the other save, this one takes `extend` from `info`, so the text stored
            // before is overwritten.
            auto statement = compileSQL(
                "replace into department_info(dept_id,dept_name,enter_id,parent_id,sort_no,synopsis,extend,"
                "update_time) values(?, ?, ?, ?, ?, ?, ?, ?)");
            statement->bind(1, info.deptId);
            statement->bind(2, info.deptName);
            statement->bind(3, info.enterpriseId);
            statement->bind(4, info.parentId);
            statement->bind(5, info.sortNo);
            statement->bind(6, info.synopsis);
            statement->bind(7, info.extend);
            statement->bind(8, common::Uint64(updateTime).bound());
            return statement;
        },
        {PARLO_FUNCTION_NAME(), " info.deptId=" + info.deptId + ","}, "save failed. ");
}

bool TDepartmentInfo::insert(std::uint32_t enterId,
                             const std::vector<enterprise_rpc::DepartmentInfo>& departments,
                             const std::vector<std::uint32_t>& userCounts, std::uint64_t updateTime) {
    // Nothing to write counts as success, and no statement is prepared.
    if (departments.empty()) return true;
    // Tracks the position in `departments`, which the bind callback is not told. It stays in step
    // because writeRows calls the callback once for each row, in order.
    std::size_t index = 0;
    return writeRows(
        [&] { return compileCachedSQL("insert into department_info values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"); },
        departments,
        [&](sqlite::Statement& statement, const enterprise_rpc::DepartmentInfo& info) {
            // Columns are filled by position, so this order must match the table's: enterprise id,
            // department id, name, parent, sort number, synopsis, extend, user count, update time.
            // queryUserDepartments reads `dept.*` by the same positions.
            const std::size_t i = index++;
            statement.bind(1, static_cast<unsigned int>(enterId));
            statement.bind(2, info.deptId);
            statement.bind(3, info.deptName);
            statement.bind(4, info.parentId);
            statement.bind(5, info.sortNo);
            statement.bind(6, info.synopsis);
            statement.bind(7, info.extend);
            // `userCounts` pairs with `departments` by index and may be shorter. With three
            // departments and the counts 4 and 7, the rows get 4, 7 and 0.
            statement.bind(8, static_cast<unsigned int>(i < userCounts.size() ? userCounts[i] : 0));
            statement.bind(9, common::Uint64(updateTime).bound());
        },
        [](log::RecordStream& line, const enterprise_rpc::DepartmentInfo& info) {
            line << " info.deptId=" << info.deptId << ","
                 << " info.deptName=" << info.deptName << ",";
        },
        {PARLO_FUNCTION_NAME(), " enterId=" + std::to_string(enterId) + ",", log::error, "insert failed. "});
}

int TDepartmentInfo::remove(std::uint32_t enterId) {
    // The log line is put together from these texts, the keys and, for removed rows, their number:
    // twelve rows of enterprise 5 give " enterId=5, rows=12".
    const RowLine none{log::warning, "", " not exists!!"};
    const RowLine removed{log::info, "", " rows="};
    return removeRows(
        *this, "delete from department_info where enter_id=?",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(enterId)); },
        {PARLO_FUNCTION_NAME(), " enterId=" + std::to_string(enterId) + ","}, &none, &removed);
}

int TDepartmentInfo::remove(std::uint32_t enterId, const std::string& deptId) {
    const RowLine none{log::warning, "", " not exists!!"};
    // Deletes this one row. Departments below it stay stored with a `parent_id` that no longer
    // leads anywhere, and getChildDepart can still find them by the removed id.
    return removeRows(
        *this, "delete from department_info where enter_id=? and dept_id=?",
        [&](sqlite::Statement& statement) {
            statement.bind(1, static_cast<unsigned int>(enterId));
            statement.bind(2, deptId);
        },
        {PARLO_FUNCTION_NAME(), " enterId=" + std::to_string(enterId) + ", deptId=" + deptId + ","}, &none);
}

bool TDepartmentInfo::clear() {
    try {
        // Empties the table for all enterprises. Zero deleted rows is a success as well, so false
        // means the database refused.
        const int deleted = compileSQL("delete from department_info")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TDepartmentInfo::addUsersCount(std::uint32_t enterId, const std::string& deptId, std::int32_t number) {
    try {
        auto statement = compileSQL(kAddUsersCount);
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        // `number` is signed: a negative value takes users off the department and all its
        // ancestors.
        statement->bind(3, number);
        // An unknown department is logged as an error but still returns true; false is kept for a
        // database refusal.
        if (statement->execDML() == 0)
            PARLO_LOGE << "update department_info rows = 0."
                       << " enterId=" << enterId << ","
                       << " deptId=" << deptId << ","
                       << " number=" << number << ",";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ","
                   << " number=" << number << ",";
        return false;
    }
}

bool TDepartmentInfo::isExistDept(std::uint32_t enterId, const std::string& deptId) {
    try {
        auto statement = compileSQL("select dept_id from department_info where dept_id=? and enter_id=?");
        statement->bind(1, deptId);
        statement->bind(2, static_cast<unsigned int>(enterId));
        // One row is enough to answer, so the result is not read further. A database error also
        // gives false, so false does not prove that the department is absent.
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

std::set<std::string> TDepartmentInfo::getChildDepart(std::uint32_t enterId, const std::string& deptId) {
    std::set<std::string> found;
    try {
        // Starts from the children rather than from the department, so it works after the
        // department's own row has gone. The result holds descendants of all levels, as an
        // unordered-by-level set of ids.
        auto statement = compileSQL(kBelow);
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            std::string child = row->getString(0);
            // Rows with an empty id are skipped, so the set holds no blank entries. If an error
            // interrupts the loop, the ids collected up to then are returned and the log is the
            // one sign of it.
            if (!child.empty()) found.insert(std::move(child));
        }
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
    }
    found.erase(deptId);  // a cycle leads back to the department, which is not its own descendant
    return found;
}

bool TDepartmentInfo::queryChildDepts(std::uint32_t enterId, const std::string& deptId, bool recursive,
                                      std::list<types::DepartmentInfo>& departments) {
    if (enterId == 0) {
        PARLO_LOGE << " enterId=" << enterId << ",";
        return false;
    }
    // Everything in the enterprise lies below "0", so a plain select replaces the recursion. It
    // also has to: kDescendants starts from a stored row with the given id. Without `recursive`,
    // "0" goes on to the statement below and yields the top departments.
    if (recursive && (deptId.empty() || deptId == "0")) return queryFull(enterId, departments);
    try {
        // The two statements differ in more than depth. The recursive one returns the department
        // itself along with its descendants and sets no order; the other returns direct children
        // alone, sorted by `sort_no`. Plain ? parameters are numbered from 1, so the two binds
        // below fit both.
        auto statement = compileSQL(recursive ? kDescendants
                                              : "SELECT parent_id,dept_id,dept_name,sort_no,synopsis,extend,"
                                                "user_count FROM department_info WHERE enter_id=? and "
                                                "parent_id=?  ORDER BY sort_no");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        // Rows are appended as they are read, so after an error the caller's list may hold part of
        // the result.
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            departments.push_back(childRecord(*row, enterId));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

std::int32_t TDepartmentInfo::queryChildDeptsCount(std::uint32_t enterId, const std::string& deptId) {
    // An empty id is refused here, whereas the recursive queryChildDepts takes it for the whole
    // enterprise.
    if (enterId == 0 || deptId.empty()) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return 0;
    }
    try {
        // "0" has no row of its own to start a walk from; the count is then the number of rows in
        // the enterprise.
        const bool whole = deptId == "0";
        auto statement = compileSQL(whole ? "select count(rowid) from department_info where enter_id=?"
                                          : kDescendantCount);
        statement->bind(1, static_cast<unsigned int>(enterId));
        if (!whole) statement->bind(2, deptId);
        auto row = statement->query();
        const std::int32_t count = row->eof() ? 0 : row->getInt(0);
        if (whole) return count;
        // The recursive count includes the department itself: with three departments below it the
        // statement returns 4 and the result is 3. A department that is not stored gives 0, which
        // must not become -1. The whole-enterprise count above needs no such step.
        return count > 0 ? count - 1 : 0;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return 0;
    }
}

bool TDepartmentInfo::queryFull(std::uint32_t enterId, std::list<types::DepartmentInfo>& departments) {
    PARLO_FUNCTION_TRACER();
    try {
        // The first five columns are in the order chainRecord reads, and the two it does not know
        // follow at 5 and 6. No order is asked for, so callers must not expect parents before
        // children.
        auto statement = compileSQL(
            "select dept_id,dept_name, parent_id,sort_no,synopsis,extend,user_count from department_info where "
            "enter_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            types::DepartmentInfo info = chainRecord(*row, enterId);
            info.extend = row->getWString(5);
            info.userCount = row->getUInt(6);
            departments.push_back(std::move(info));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TDepartmentInfo::queryParentDepartments(std::uint32_t enterId, const std::string& deptId,
                                             std::list<types::DepartmentInfo>& departments) {
    try {
        auto statement = compileSQL(kAncestors);
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        auto row = statement->query();
        // The walk begins with the department's own row, so an empty result means that it is not
        // stored, not that it lacks parents. A top department gives a list of one.
        if (row->eof()) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " deptId=" << deptId << ","
                       << " not exists!";
            return false;
        }
        // Rows arrive from the department upwards, and adding each at the front turns them round:
        // C, B, A are read and A, B, C is the list. Entries already in `departments` end up behind
        // the chain.
        for (; !row->eof(); row->nextRow()) departments.push_front(chainRecord(*row, enterId));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

bool TDepartmentInfo::queryParentsDepartments(const std::list<types::EnterDeptPair>& pairs,
                                              std::list<types::EnterDeptParents>& parents) {
    if (pairs.empty()) return true;
    DepartmentsByEnterprise found;
    try {
        // Holds pointers into `pairs`, which is const here and outlives the batch, so no pair is
        // copied.
        std::vector<const types::EnterDeptPair*> batch;
        for (const types::EnterDeptPair& pair : pairs) {
            batch.push_back(&pair);
            // Keeps the number of bound parameters per statement limited, at two for each pair. A
            // hundred pairs run as three statements with 39, 39 and 22 pairs, all adding to the
            // same `found`.
            if (batch.size() == kPairsPerStatement) {
                loadAncestors(*this, batch, found);
                batch.clear();
            }
        }
        // The last, partly filled batch. It is skipped when the pairs divided evenly, since a
        // statement without roots would have an empty WHERE.
        if (!batch.empty()) loadAncestors(*this, batch, found);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " pairs=" << pairs.size() << ",";
        // `parents` is filled only after all batches have loaded, so a refusal leaves it
        // untouched.
        return false;
    }
    // Stands in for an enterprise with no rows. Being a named object, it lets the conditional
    // below pass a reference in both cases instead of copying an enterprise's map for each pair.
    static const DepartmentsById kNone;
    // Each pair gets one element, in the order of `pairs`, repeated pairs included. An unknown
    // department gets an element with an empty chain and the call still returns true, unlike
    // queryParentDepartments, which reports it with false.
    for (const types::EnterDeptPair& pair : pairs) {
        types::EnterDeptParents element;
        element.enterId = pair.enterId;
        element.deptId = pair.deptId;
        const auto enterprise = found.find(pair.enterId);
        element.departments = chainOf(enterprise == found.end() ? kNone : enterprise->second, pair.deptId);
        parents.push_back(std::move(element));
    }
    return true;
}

bool TDepartmentInfo::queryUserDepartments(std::uint32_t enterId, std::uint32_t userId,
                                           std::list<types::DepartmentInfo>& departments,
                                           std::vector<std::string>& staleDeptIds) {
    try {
        // The membership rows of `dept_member_info` pick the departments, and the inner join drops
        // memberships whose department is not stored. The enterprise id is part of the join, so an
        // equal department id elsewhere does not match.
        auto statement = compileSQL(
            "select dept.*  from department_info as dept inner join\n\t"
            "(select * from dept_member_info where enter_id=?1 and user_id=?2) as member\n\t"
            "on dept.enter_id=member.enter_id and dept.dept_id = member.dept_id");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        auto row = statement->query();
        // Also reached when the user has memberships but none of their departments is stored.
        if (row->eof()) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " userId=" << userId << ","
                       << " not exists!";
            return false;
        }
        for (; !row->eof(); row->nextRow()) {
            types::DepartmentInfo info;
            info.enterpriseId = enterId;
            // Positions follow the table's own column order because the statement selects
            // `dept.*`. Index 0 is the enterprise id, already known from the argument.
            info.deptId = row->getWString(1);
            info.deptName = row->getWString(2);
            info.parentId = row->getWString(3);
            info.sortNo = row->getUInt(4);
            info.synopsis = row->getWString(5);
            info.extend = row->getWString(6);
            info.userCount = row->getUInt(7);
            departments.push_back(std::move(info));
            // Index 8 is the update time. A department with 0 there is still returned in
            // `departments`, and its id is reported a second time through `staleDeptIds`.
            if (row->getInt64(8) == 0) staleDeptIds.push_back(row->getString(1));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

bool TDepartmentInfo::queyInfo(std::uint32_t enterId, const std::string& deptId, types::DepartmentInfo& info,
                               std::uint64_t& updateTime) {
    if (enterId == 0 || deptId.empty()) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
    try {
        auto statement = compileSQL(
            "SELECT parent_id, dept_name, sort_no, synopsis, extend, user_count, update_time FROM department_info "
            "WHERE enter_id=? and dept_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " deptId=" << deptId << ","
                       << " not exists!";
            return false;
        }
        // Reached once the row is known to exist, so for invalid keys or a missing department
        // `info` and `updateTime` keep what the caller had in them.
        info.enterpriseId = enterId;
        info.deptId = Utils::toUnicode(deptId);
        info.parentId = row->getWString(0);
        info.deptName = row->getWString(1);
        info.sortNo = row->getUInt(2);
        info.synopsis = row->getWString(3);
        info.extend = row->getWString(4);
        info.userCount = row->getUInt(5);
        // SQLite integers are signed 64-bit, so the value is read as signed and cast back; a
        // stored -1 would come out as 18446744073709551615.
        updateTime = static_cast<std::uint64_t>(row->getInt64(6));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

bool TDepartmentInfo::setDepartName(std::uint32_t enterId, const std::string& deptId,
                                    const std::string& value) {
    return updateFieldValue(deptRow(*this, enterId, deptId), "dept_name", value);
}
std::string TDepartmentInfo::getDepartName(std::uint32_t enterId, const std::string& deptId,
                                           const char* defaultValue) {
    return queryFieldValue(deptRow(*this, enterId, deptId), "dept_name", defaultValue);
}
bool TDepartmentInfo::setParentId(std::uint32_t enterId, const std::string& deptId,
                                  const std::string& value) {
    // Names the parent column alone. User counts along the old and the new chain are a separate
    // matter, handled by addUsersCount.
    return updateFieldValue(deptRow(*this, enterId, deptId), "parent_id", value);
}
std::string TDepartmentInfo::getParentId(std::uint32_t enterId, const std::string& deptId,
                                         const char* defaultValue) {
    return queryFieldValue(deptRow(*this, enterId, deptId), "parent_id", defaultValue);
}
bool TDepartmentInfo::setSynopsis(std::uint32_t enterId, const std::string& deptId,
                                  const std::string& value) {
    return updateFieldValue(deptRow(*this, enterId, deptId), "synopsis", value);
}
std::string TDepartmentInfo::getSynopsis(std::uint32_t enterId, const std::string& deptId,
                                         const char* defaultValue) {
    return queryFieldValue(deptRow(*this, enterId, deptId), "synopsis", defaultValue);
}
bool TDepartmentInfo::setExtend(std::uint32_t enterId, const std::string& deptId, const std::string& value) {
    return updateFieldValue(deptRow(*this, enterId, deptId), "extend", value);
}
std::string TDepartmentInfo::getExtend(std::uint32_t enterId, const std::string& deptId,
                                       const char* defaultValue) {
    return queryFieldValue(deptRow(*this, enterId, deptId), "extend", defaultValue);
}
bool TDepartmentInfo::setSortNo(std::uint32_t enterId, const std::string& deptId, std::int32_t value) {
    // Goes in as unsigned, matching the getUInt reads of this column elsewhere in the file: -1 is
    // handed on as 4294967295.
    return updateFieldValue(deptRow(*this, enterId, deptId), "sort_no", static_cast<std::uint32_t>(value));
}
std::int32_t TDepartmentInfo::getSortNo(std::uint32_t enterId, const std::string& deptId,
                                        std::int32_t defaultValue) {
    // The default takes the same route as a stored value: -1 becomes 4294967295 in 64 bits, and
    // the outer cast narrows it back to -1. Widening it directly would pass a negative number
    // instead.
    return static_cast<std::int32_t>(queryFieldValue(deptRow(*this, enterId, deptId), "sort_no",
                                                     std::int64_t{static_cast<std::uint32_t>(defaultValue)}));
}
bool TDepartmentInfo::setUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint64_t value) {
    return updateFieldValue(deptRow(*this, enterId, deptId), "update_time", value);
}
std::uint64_t TDepartmentInfo::getUpdateTime(std::uint32_t enterId, const std::string& deptId,
                                             std::uint64_t defaultValue) {
    // The default is converted with the same `bound()` that the save methods use for this column,
    // so default and stored value go through one cast back to unsigned.
    return static_cast<std::uint64_t>(queryFieldValue(deptRow(*this, enterId, deptId), "update_time",
                                                      common::Uint64(defaultValue).bound()));
}
std::int32_t TDepartmentInfo::getUserCount(std::uint32_t enterId, const std::string& deptId,
                                           std::int32_t defaultValue) {
    // Handled like the sort number: the default is passed as an unsigned 32-bit value and the
    // result narrowed to signed.
    return static_cast<std::int32_t>(queryFieldValue(deptRow(*this, enterId, deptId), "user_count",
                                                     std::int64_t{static_cast<std::uint32_t>(defaultValue)}));
}

}  // namespace parlo::database::user
