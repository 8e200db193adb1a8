/*
 * Keeps a log of changes per enterprise in the ServiceStore and works out what a client at a given
 * version has missed. log_enterprise_change appends an entry and raises the enterprise to that
 * entry's version, enterprise_changes_since folds the entries after a version into one record, and
 * forget_enterprise_log_before moves the oldest version a sync may start from.
 */
#include "peers/loopback/enter_version_log.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace loopback {
namespace {

constexpr const char* logKind = "enter_version_log";
constexpr const char* logStartKind = "enter_version_log_start";

std::string key(std::int32_t enterId) {
    return std::to_string(enterId);
}

// The oldest version a sync may start from: set by forget_enterprise_log_before, else the version
// before the first logged one, else the enterprise's own.
std::int32_t log_start(const ServiceStore& store, std::int32_t enterId,
                       const std::vector<enter_rpc::EnterVersionRecord>& log) {
    if (const auto start = store.find<enter_rpc::EnterVersion>(logStartKind, key(enterId)))
        return start->version;
    // Entry N leads from version N - 1 to N, so with entries 5 to 8 a client at 4 can still catch
    // up. front() has to be the oldest entry, which rests on the store listing them in the order
    // logged.
    if (!log.empty()) return log.front().version - 1;
    return enterprise_version(store, enterId);
}

// `later` folded into `merged`: the latest enterprise information, cards replaced by user, the
// union of deletions, department records in order.
void merge(enter_rpc::EnterVersionRecord& merged, const enter_rpc::EnterVersionRecord& later) {
    if (later.__isset.enterInfo) merged.__set_enterInfo(later.enterInfo);
    if (later.__isset.enterUsers) {
        // The list is edited as a copy and written back through the Thrift setter, which also
        // raises the __isset flag that marks the field as present.
        auto cards = merged.enterUsers;
        for (const auto& card : later.enterUsers) {
            std::erase_if(cards, [&](const auto& kept) { return kept.userNumber == card.userNumber; });
            cards.push_back(card);
        }
        merged.__set_enterUsers(std::move(cards));
    }
    if (later.__isset.deleteUsers) {
        auto users = merged.deleteUsers;
        users.insert(later.deleteUsers.begin(), later.deleteUsers.end());
        merged.__set_deleteUsers(std::move(users));
    }
    if (later.__isset.deptRecords) {
        auto records = merged.deptRecords;
        records.insert(records.end(), later.deptRecords.begin(), later.deptRecords.end());
        merged.__set_deptRecords(std::move(records));
    }
    if (later.__isset.deleteDepts) {
        auto depts = merged.deleteDepts;
        depts.insert(later.deleteDepts.begin(), later.deleteDepts.end());
        merged.__set_deleteDepts(std::move(depts));
    }
}

}  // namespace

std::int32_t log_enterprise_change(ServiceStore& store, std::int32_t enterId,
                                   enter_rpc::EnterVersionRecord change) {
    // For enterprise 12 at version 7 the entry is stored as "12/8" under parent "12", and the
    // enterprise is then stored again at version 8.
    const auto version = enterprise_version(store, enterId) + 1;
    change.__set_version(version);
    store.put(logKind, key(enterId) + "/" + std::to_string(version), key(enterId), change);
    if (const auto info = find_enterprise(store, enterId)) store_enterprise(store, *info, version);
    return version;
}

// The log entries themselves stay in place; log_start prefers this value to the one it would
// derive from them.
void forget_enterprise_log_before(ServiceStore& store, std::int32_t enterId, std::int32_t version) {
    enter_rpc::EnterVersion start;
    start.enterId = enterId;
    start.version = version;
    store.erase(logStartKind, key(enterId));
    store.put(logStartKind, key(enterId), "", start);
}

EnterChanges enterprise_changes_since(const ServiceStore& store, std::int32_t enterId, std::int32_t version) {
    EnterChanges changes;
    if (!find_enterprise(store, enterId)) {
        changes.code = 5003;
        changes.text = "enterprise gone";
        return changes;
    }
    const auto log = store.list<enter_rpc::EnterVersionRecord>(logKind, key(enterId));
    const auto current = enterprise_version(store, enterId);
    // Both ends are allowed: with entries 5 to 8 and no stored start, version 4 gets all four
    // entries and 8 an empty record at version 8, while 3 and 9 get 5001.
    if (version < log_start(store, enterId, log) || version > current) {
        changes.code = 5001;
        changes.text = "version outside the log";
        return changes;
    }
    for (const auto& entry : log)
        if (entry.version > version) merge(changes.record, entry);
    changes.record.__set_version(current);
    return changes;
}

}  // namespace loopback
