// The group store's tables beside cards and members: the black- and whitelists and each
// account's own settings of a group.
#include <algorithm>

#include "peers/loopback/group_store.h"

namespace loopback {

std::vector<ListedUser>& GroupStore::list_in(Group& group, UserList list) {
    return list == UserList::black ? group.blacklist : group.whitelist;
}

bool GroupStore::put_on_list(std::int32_t number, UserList list, const std::vector<std::int32_t>& users,
                             std::int32_t duration) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return false;
    auto& listed = list_in(*group, list);
    for (const auto user : users) {
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const ListedUser& entry) { return entry.user == user; });
        if (found != listed.end())
            found->duration = duration;
        else
            listed.push_back({user, duration});
    }
    return true;
}

bool GroupStore::take_off_list(std::int32_t number, UserList list, const std::vector<std::int32_t>& users) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return false;
    std::erase_if(list_in(*group, list), [&](const ListedUser& entry) {
        return std::find(users.begin(), users.end(), entry.user) != users.end();
    });
    return true;
}

std::vector<ListedUser> GroupStore::listed(std::int32_t number, UserList list) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return {};
    return list == UserList::black ? group->blacklist : group->whitelist;
}

bool GroupStore::change_settings(std::int32_t number, std::int32_t user,
                                 const std::function<void(GroupUserSettings&)>& edit) {
    std::lock_guard lock(mutex_);
    Group* group = live(number);
    if (!group) return false;
    edit(group->settings[user]);
    return true;
}

std::optional<GroupUserSettings> GroupStore::settings(std::int32_t number, std::int32_t user) const {
    std::lock_guard lock(mutex_);
    const Group* group = live(number);
    if (!group) return std::nullopt;
    const auto found = group->settings.find(user);
    return found == group->settings.end() ? GroupUserSettings{} : found->second;
}

}  // namespace loopback
