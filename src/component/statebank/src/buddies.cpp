/*
 * Keeps the friend list as a map from user id to nickname, while the full user records live in the
 * separate user list manager. Adding or updating a friend writes both, in that order, and looking
 * up a friend's record first checks membership here and then asks the user list for a copy. Calls
 * into the user list are made while the friend list's lock is held, so its lock comes second. Id 0
 * is refused by every operation that takes an id.
 */
#include "statebank/buddies.h"

#include <algorithm>

#include "interface/log_interface.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

using qel::glb::iuser_info;

#define BUDDY_LOG(...) \
    log_interface::instance()->write(QEL_BUG | QEL_LM_INFO, L"buddy_mgr_impl", __LINE__, __VA_ARGS__)

// The user list, the one other manager the friend list reaches; null while not made.
qel::glb::iuser_lst_mgr* user_list() {
    void* found = nullptr;
    return find_by_name(&found, L"iuser_lst_mgr") ? static_cast<qel::glb::iuser_lst_mgr*>(found) : nullptr;
}

// The map keys the friend's id as the signed 32-bit value of its bits.
int32_t map_key(uint32_t user_id) {
    // Ids from 2147483648 up become negative keys, for example 3000000000 becomes -1294967296. The
    // bits are kept, so distinct ids never collide, but each access has to go through this
    // conversion to find its entry.
    return static_cast<int32_t>(user_id);
}

}  // namespace

buddy_mgr_impl::~buddy_mgr_impl() {
    lock();
    qel::kx::interface_lock guard(this);
    friends_.clear();
}

uint32_t buddy_mgr_impl::get_friend_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return static_cast<uint32_t>(friends_.size());
}

void buddy_mgr_impl::clear_buddy_list() {
    BUDDY_LOG(L"buddy_mgr_impl::clear_buddy_list() 1");
    lock();
    qel::kx::interface_lock guard(this);
    // Only membership and nicknames go; the user list keeps its records.
    friends_.clear();
}

bool buddy_mgr_impl::store_friend(const wchar_t* operation, uint32_t user_id, iuser_info* record,
                                  bool overwrite) {
    // A null record would leave the user list without the friend's record.
    if (!user_id || !record) {
        BUDDY_LOG(L"buddy_mgr_impl::%ls(): param invalid", operation);
        return false;
    }
    // The flag picks the log text here and the way the record reaches the user list below; the
    // nickname is stored alike for both.
    if (overwrite) {
        lock();
        BUDDY_LOG(L"buddy_mgr_impl::AddFriend(): user_id=%d", user_id);
    } else {
        BUDDY_LOG(L"buddy_mgr_impl::UpdateFriend(); friend=%d", user_id);
        lock();
    }
    qel::kx::interface_lock guard(this);
    const wchar_t* nickname = record->nickname->c_str();
    // The old entry goes first, so a repeated add or update leaves the new nickname under the key.
    friends_.erase(map_key(user_id));
    friends_.insert(map_key(user_id), nickname ? nickname : L"", false);
    // Without a user list the friend is still stored here and the call still succeeds.
    if (qel::glb::iuser_lst_mgr* users = user_list()) {
        if (overwrite) {
            users->update_user(record, true);
        } else {
            users->put_user(user_id, record);
        }
    }
    return true;
}

bool buddy_mgr_impl::AddFriend(uint32_t user_id, iuser_info* record) {
    return store_friend(L"AddFriend", user_id, record, true);
}

void buddy_mgr_impl::UpdateFriend(uint32_t user_id, iuser_info* record) {
    store_friend(L"UpdateFriend", user_id, record, false);
}

void buddy_mgr_impl::RemoveFriend(uint32_t user_id) {
    if (!user_id) {
        BUDDY_LOG(L"buddy_mgr_impl::RemoveFriend(): param invalid");
        return;
    }
    BUDDY_LOG(L"buddy_mgr_impl::RemoveFriend() user_id=%d", user_id);
    lock();
    qel::kx::interface_lock guard(this);
    // Removing an id that is not a friend still logs the call, and the person's record in the user
    // list is not touched.
    friends_.erase(map_key(user_id));
}

bool buddy_mgr_impl::FindFriend(uint32_t user_id, iuser_info** out) {
    if (!user_id) {
        BUDDY_LOG(L"buddy_mgr_impl::FindFriend(): param invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    // A cached user who is not a friend is refused here, before the user list is asked.
    if (!friends_.find(map_key(user_id), false)) return false;
    qel::glb::iuser_lst_mgr* users = user_list();
    return users && users->get_user_copy(user_id, out, true);
}

bool buddy_mgr_impl::FindFriend(uint32_t user_id) {
    if (!user_id) {
        BUDDY_LOG(L"buddy_mgr_impl::FindFriend(): param invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    return friends_.find(map_key(user_id), false);
}

bool buddy_mgr_impl::GetNickname(uint32_t user_id, qel::kx::istr** out) {
    if (!user_id) {
        BUDDY_LOG(L"buddy_mgr_impl::GetNickname(): param invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    // On failure the caller's pointer is left as it was. A friend stored without a nickname still
    // succeeds and gives an empty string.
    if (!out || !friends_.find(map_key(user_id), false)) return false;
    *out = new qel::kx::str_impl(friends_.lookup(map_key(user_id), L""));
    return true;
}

bool buddy_mgr_impl::UpdateByname(uint32_t user_id, const wchar_t* byname) {
    if (!user_id) {
        BUDDY_LOG(L"buddy_mgr_impl::UpdateByname(): param invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    if (!friends_.find(map_key(user_id), false)) return false;
    // The byname goes to the user list only, so GetNickname keeps returning the stored nickname.
    // The result says that the user is a friend, even when there was no user list to take the
    // value.
    if (qel::glb::iuser_lst_mgr* users = user_list()) users->set_user_value(user_id, byname);
    return true;
}

qel::kx::iint2str_map* buddy_mgr_impl::get_map() {
    // Taking and releasing the lock waits for an operation running on another thread to finish.
    // The pointer returned is the live map, and the lock is no longer held when the caller gets
    // it.
    lock();
    unlock();
    return &friends_;
}

}  // namespace statebank
