#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <rpc/GroupService.h>
#include <set>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

// The groups the loopback's group service answers from: each group's card and member rows, each
// account's groups, and per group a versioned change log that the version sync reads. Tests fill
// it with put_group; the group commands change it through the change_* and remove_* calls, each
// of which adds one version to the group's log.
namespace loopback {

namespace group_rpc = ::pro::ferlo::vod::cross::client::group::service;

// What a version sync of one group gets: 200 with the changes since the asked version merged into
// one record, 5001 when that version is older than the log (or newer than the group), 5002 when
// the group was removed, 404 for a group never stored.
// The two user lists of a group.
enum class UserList { black, white };

// A user on a group's list; the blacklist keeps the duration it was given.
struct ListedUser {
    std::int32_t user = 0;
    std::int32_t duration = 0;
};

// One account's own settings of one group, which the card does not carry.
struct GroupUserSettings {
    std::string alias;
    bool top_chat = false;
};

struct GroupChanges {
    std::int32_t code = 200;
    std::string text = "ok";
    group_rpc::GroupVersionRecord record;
};

class GroupStore {
public:
    // Empties every table; group numbers start again at `first_group_number`.
    void clear();

    // Stores a group at `version` with its members (each member's account gains the group). The
    // log starts at that version: a sync from an older one answers 5001. Replaces a stored group.
    void put_group(const group_rpc::GroupInfo& card, const std::vector<group_rpc::GroupMember>& members = {},
                   std::int32_t version = 0);
    // A new group under the next free number, its first version holding the card and members.
    std::int32_t create_group(group_rpc::GroupInfo card, const std::vector<group_rpc::GroupMember>& members);

    // The changes commands make. Each returns the group's new version, or nothing (and changes
    // nothing) when the group is not there, or for a member change when the member is not.
    std::optional<std::int32_t> change_card(std::int32_t group,
                                            const std::function<void(group_rpc::GroupInfo&)>& edit);
    // Adds the rows, or replaces those of users already members; their accounts gain the group.
    std::optional<std::int32_t> put_members(std::int32_t group,
                                            const std::vector<group_rpc::GroupMember>& rows);
    std::optional<std::int32_t> change_member(std::int32_t group, std::int32_t user,
                                              const std::function<void(group_rpc::GroupMember&)>& edit);
    // Removes the members among `users`; their accounts lose the group. The log records them as
    // deletes; a user who was no member is skipped.
    std::optional<std::int32_t> remove_members(std::int32_t group, const std::set<std::int32_t>& users);
    // The group is gone: card and members dropped, every account loses it, its sync answers 5002.
    bool remove_group(std::int32_t group);
    // Drops the log up to `version`: a sync from an older version then answers 5001.
    void forget_log_before(std::int32_t group, std::int32_t version);

    // The group's black- and whitelists: users put on (again: their duration replaced) or taken
    // off, the list keeping the order users were first put on. False, changing nothing, for a
    // group not stored. They add no version: the version sync does not carry them.
    bool put_on_list(std::int32_t group, UserList list, const std::vector<std::int32_t>& users,
                     std::int32_t duration = 0);
    bool take_off_list(std::int32_t group, UserList list, const std::vector<std::int32_t>& users);
    std::vector<ListedUser> listed(std::int32_t group, UserList list) const;

    // An account's own settings of a group (alias, top chat); false for a group not stored.
    bool change_settings(std::int32_t group, std::int32_t user,
                         const std::function<void(GroupUserSettings&)>& edit);
    // The settings, default ones for an account that never changed them; nothing for a group
    // not stored.
    std::optional<GroupUserSettings> settings(std::int32_t group, std::int32_t user) const;

    std::optional<group_rpc::GroupInfo> card(std::int32_t group) const;
    // Every stored card, in the order the groups were first stored.
    std::vector<group_rpc::GroupInfo> cards() const;
    // The member rows in the order added; nothing for a group not stored.
    std::optional<std::vector<group_rpc::GroupMember>> members(std::int32_t group) const;
    std::optional<group_rpc::GroupMember> member(std::int32_t group, std::int32_t user) const;
    std::optional<std::int32_t> version(std::int32_t group) const;
    GroupChanges changes_since(std::int32_t group, std::int32_t version) const;

    // The account's groups in the order it joined them, and the version of that list (starting
    // at 0; every group the list gains or loses counts it up, put_group's too).
    std::vector<std::int32_t> account_groups(std::int32_t user) const;
    std::int32_t list_version(std::int32_t user) const;
    void set_list_version(std::int32_t user, std::int32_t version);

    // Refusals of one group: `method` asked about `group` answers `refusal` (an item of a
    // several-groups answer carries it as its own code).
    void refuse(const std::string& method, std::int32_t group, Refusal refusal);
    void allow(const std::string& method, std::int32_t group);
    std::optional<Refusal> refusal(const std::string& method, std::int32_t group) const;

    static constexpr std::int32_t first_group_number = 80001;

private:
    // One version of a group: what it changed.
    struct LogEntry {
        std::int32_t version = 0;
        bool card_changed = false;
        std::set<std::int32_t> members_changed;
        std::set<std::int32_t> deletes;
    };
    struct Group {
        group_rpc::GroupInfo card;
        std::vector<group_rpc::GroupMember> members;
        std::int32_t version = 0;
        std::int32_t log_start = 0;  // the oldest version a sync may start from
        std::vector<LogEntry> log;   // the versions after log_start
        bool removed = false;
        std::vector<ListedUser> blacklist;
        std::vector<ListedUser> whitelist;
        std::map<std::int32_t, GroupUserSettings> settings;
    };
    struct Account {
        std::vector<std::int32_t> groups;
        std::int32_t version = 0;
    };

    Group* live(std::int32_t group);
    const Group* live(std::int32_t group) const;
    std::int32_t append(Group& group, LogEntry entry);
    void join(std::int32_t user, std::int32_t group);
    void leave(std::int32_t user, std::int32_t group);
    static std::vector<ListedUser>& list_in(Group& group, UserList list);
    void store_members(Group& group, const std::vector<group_rpc::GroupMember>& rows);

    mutable std::mutex mutex_;  // everything below; the service's connection threads share it
    std::map<std::int32_t, Group> groups_;
    std::vector<std::int32_t> order_;  // group numbers in the order first stored
    std::map<std::int32_t, Account> accounts_;
    std::map<std::pair<std::string, std::int32_t>, Refusal> refusals_;
    std::int32_t next_number_ = first_group_number;
};

}  // namespace loopback
