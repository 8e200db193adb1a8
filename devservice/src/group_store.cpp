#include "peers/loopback/group_store.h"

#include <algorithm>
#include <utility>

namespace loopback {
namespace {

auto by_user(std::int32_t user) {
    return [user](const group_rpc::GroupMember& row) { return row.userMember == user; };
}

}  // namespace

void GroupStore::clear() {
    std::lock_guard lock(mutex_);
    groups_.clear();
    order_.clear();
    accounts_.clear();
    refusals_.clear();
    next_number_ = first_group_number;
}

void GroupStore::put_group(const group_rpc::GroupInfo& card,
                           const std::vector<group_rpc::GroupMember>& members, std::int32_t version) {
    std::lock_guard lock(mutex_);
    const auto number = card.groupNumber;
    if (const auto old = groups_.find(number); old != groups_.end()) {
        for (const auto& row : old->second.members) leave(row.userMember, number);
        groups_.erase(old);
    } else {
        order_.push_back(number);
    }
    Group& group = groups_[number];
    group.card = card;
    group.version = version;
    group.log_start = version;
    store_members(group, members);
}

std::int32_t GroupStore::create_group(group_rpc::GroupInfo card,
                                      const std::vector<group_rpc::GroupMember>& members) {
    std::lock_guard lock(mutex_);
    while (groups_.count(next_number_) != 0) ++next_number_;
    const auto number = next_number_++;
    card.groupNumber = number;
    order_.push_back(number);
    Group& group = groups_[number];
    group.card = std::move(card);
    store_members(group, members);
    LogEntry entry;
    entry.card_changed = true;
    for (const auto& row : members) entry.members_changed.insert(row.userMember);
    append(group, std::move(entry));
    return number;
}

std::optional<std::int32_t> GroupStore::change_card(std::int32_t number,
                                                    const std::function<void(group_rpc::GroupInfo&)>& edit) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return std::nullopt;
    edit(group->card);
    group->card.groupNumber = number;
    LogEntry entry;
    entry.card_changed = true;
    return append(*group, std::move(entry));
}

std::optional<std::int32_t> GroupStore::put_members(std::int32_t number,
                                                    const std::vector<group_rpc::GroupMember>& rows) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return std::nullopt;
    store_members(*group, rows);
    LogEntry entry;
    for (const auto& row : rows) entry.members_changed.insert(row.userMember);
    return append(*group, std::move(entry));
}

std::optional<std::int32_t> GroupStore::change_member(
    std::int32_t number, std::int32_t user, const std::function<void(group_rpc::GroupMember&)>& edit) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return std::nullopt;
    const auto row = std::find_if(group->members.begin(), group->members.end(), by_user(user));
    if (row == group->members.end()) return std::nullopt;
    edit(*row);
    row->userMember = user;
    LogEntry entry;
    entry.members_changed.insert(user);
    return append(*group, std::move(entry));
}

std::optional<std::int32_t> GroupStore::remove_members(std::int32_t number,
                                                       const std::set<std::int32_t>& users) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return std::nullopt;
    LogEntry entry;
    for (const auto user : users) {
        const auto row = std::find_if(group->members.begin(), group->members.end(), by_user(user));
        if (row == group->members.end()) continue;
        group->members.erase(row);
        leave(user, number);
        entry.deletes.insert(user);
    }
    return append(*group, std::move(entry));
}

bool GroupStore::remove_group(std::int32_t number) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return false;
    for (const auto& row : group->members) leave(row.userMember, number);
    *group = Group{};
    group->removed = true;
    return true;
}

void GroupStore::forget_log_before(std::int32_t number, std::int32_t version) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return;
    group->log_start = std::clamp(version, group->log_start, group->version);
    std::erase_if(group->log, [&](const LogEntry& entry) { return entry.version <= group->log_start; });
}

std::optional<group_rpc::GroupInfo> GroupStore::card(std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return std::nullopt;
    return group->card;
}

std::vector<group_rpc::GroupInfo> GroupStore::cards() const {
    std::lock_guard lock(mutex_);
    std::vector<group_rpc::GroupInfo> found;
    for (const auto number : order_)
        if (const Group* group = live(number)) found.push_back(group->card);
    return found;
}

std::optional<std::vector<group_rpc::GroupMember>> GroupStore::members(std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return std::nullopt;
    return group->members;
}

std::optional<group_rpc::GroupMember> GroupStore::member(std::int32_t number, std::int32_t user) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return std::nullopt;
    const auto row = std::find_if(group->members.begin(), group->members.end(), by_user(user));
    if (row == group->members.end()) return std::nullopt;
    return *row;
}

std::optional<std::int32_t> GroupStore::version(std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return std::nullopt;
    return group->version;
}

GroupChanges GroupStore::changes_since(std::int32_t number, std::int32_t version) const {
    std::lock_guard lock(mutex_);
    GroupChanges changes;
    const auto found = groups_.find(number);
    if (found == groups_.end()) return {404, "not found", {}};
    const Group& group = found->second;
    if (group.removed) return {5002, "group removed", {}};
    if (version < group.log_start || version > group.version) return {5001, "version not in the log", {}};

    bool card_changed = false;
    std::set<std::int32_t> touched;
    for (const auto& entry : group.log) {
        if (entry.version <= version) continue;
        card_changed = card_changed || entry.card_changed;
        touched.insert(entry.members_changed.begin(), entry.members_changed.end());
        touched.insert(entry.deletes.begin(), entry.deletes.end());
    }
    // A user touched since `version` is now either a member (send the row) or gone (a delete).
    std::vector<group_rpc::GroupMember> rows;
    std::set<std::int32_t> deletes;
    for (const auto user : touched) {
        const auto row = std::find_if(group.members.begin(), group.members.end(), by_user(user));
        if (row != group.members.end())
            rows.push_back(*row);
        else
            deletes.insert(user);
    }
    if (card_changed) changes.record.__set_groupInfo(group.card);
    if (!rows.empty()) changes.record.__set_groupMembers(rows);
    if (!deletes.empty()) changes.record.__set_deletes(deletes);
    changes.record.__set_version(group.version);
    return changes;
}

std::vector<std::int32_t> GroupStore::account_groups(std::int32_t user) const {
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(user);
    return found == accounts_.end() ? std::vector<std::int32_t>{} : found->second.groups;
}

std::int32_t GroupStore::list_version(std::int32_t user) const {
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(user);
    return found == accounts_.end() ? 0 : found->second.version;
}

void GroupStore::set_list_version(std::int32_t user, std::int32_t version) {
    std::lock_guard lock(mutex_);
    accounts_[user].version = version;
}

void GroupStore::refuse(const std::string& method, std::int32_t group, Refusal refusal) {
    std::lock_guard lock(mutex_);
    refusals_[{method, group}] = std::move(refusal);
}

void GroupStore::allow(const std::string& method, std::int32_t group) {
    std::lock_guard lock(mutex_);
    refusals_.erase({method, group});
}

std::optional<Refusal> GroupStore::refusal(const std::string& method, std::int32_t group) const {
    std::lock_guard lock(mutex_);
    const auto found = refusals_.find({method, group});
    if (found == refusals_.end()) return std::nullopt;
    return found->second;
}

GroupStore::Group* GroupStore::live(std::int32_t number) {
    const auto found = groups_.find(number);
    return found == groups_.end() || found->second.removed ? nullptr : &found->second;
}

const GroupStore::Group* GroupStore::live(std::int32_t number) const {
    const auto found = groups_.find(number);
    return found == groups_.end() || found->second.removed ? nullptr : &found->second;
}

std::int32_t GroupStore::append(Group& group, LogEntry entry) {
    entry.version = ++group.version;
    group.log.push_back(std::move(entry));
    return group.version;
}

void GroupStore::join(std::int32_t user, std::int32_t group) {
    auto& account = accounts_[user];
    if (std::find(account.groups.begin(), account.groups.end(), group) != account.groups.end()) return;
    account.groups.push_back(group);
    ++account.version;
}

void GroupStore::leave(std::int32_t user, std::int32_t group) {
    auto& account = accounts_[user];
    if (std::erase(account.groups, group) > 0) ++account.version;
}

void GroupStore::store_members(Group& group, const std::vector<group_rpc::GroupMember>& rows) {
    for (const auto& row : rows) {
        const auto stored = std::find_if(group.members.begin(), group.members.end(), by_user(row.userMember));
        if (stored != group.members.end())
            *stored = row;
        else
            group.members.push_back(row);
        join(row.userMember, group.card.groupNumber);
    }
}

}  // namespace loopback
