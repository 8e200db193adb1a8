/*
 * Keeps presence in memory as one record object per user id, with status, device and client values
 * read and set through the manager. Lookups meet in the private entry helper, which can also make
 * a missing record, and the map holds plain pointers, so records have to be let go explicitly. The
 * signed-in user's own status has its own pair of calls.
 */
#pragma once

#include <mutex>
#include <unordered_map>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

class user_status_info_impl : public qel::glb::iuser_status_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iuser_status_info"; }
    int32_t iid() override { return 2007; }
    bool clone(qel::glb::iuser_status_info** out) override;
    bool copy_from(qel::glb::iuser_status_info* other) override;
};

// One presence record per user id, under a presence lock of its own. `show_all_online` is
// set once when made.
class user_status_mgr_impl : public manager<qel::glb::iuser_status_mgr> {
public:
    explicit user_status_mgr_impl(bool show_all_online);
    // The body runs before the members are destroyed, so the map and its mutex still exist here,
    // and the virtual call resolves to this class's own clear.
    ~user_status_mgr_impl() override { clear(); }

    qel::glb::iuser_status_info* find_status(uint32_t user_id) override;
    bool get_status_info(uint32_t user_id, qel::glb::iuser_status_info** out) override;
    bool set_status_info(uint32_t user_id, qel::glb::iuser_status_info* record) override;
    int32_t get_status(uint32_t user_id) override;
    void set_status(uint32_t user_id, int32_t value) override;
    int32_t get_my_status() override;
    void set_my_status(int32_t value) override;
    int32_t get_status_device(uint32_t user_id) override;
    void set_status_device(uint32_t user_id, int32_t value) override;
    int32_t get_status_client(uint32_t user_id) override;
    void set_status_client(uint32_t user_id, int32_t value) override;
    // Needs no lock, because the flag is const and cannot change after construction.
    bool is_show_all_online() override { return show_all_online_; }
    void remove_user(uint32_t user_id) override;
    void clear() override;
    void set_all_status(int32_t value) override;
    bool has_user(uint32_t user_id) override;
    qel::glb::iuser_status_info** create_default_status_info(qel::glb::iuser_status_info** out) override;

private:
    // The cached record of a non-zero id, made when `make` and missing; call under the lock.
    qel::glb::iuser_status_info* entry(uint32_t user_id, bool make);

    // Recursive, so an operation holding it can call another one that takes it again on the same
    // thread.
    std::recursive_mutex presence_lock_;
    std::unordered_map<uint32_t, qel::glb::iuser_status_info*> records_;
    const bool show_all_online_;
};

}  // namespace statebank
