#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

class cache_msg_info_impl : public qel::glb::icache_msg_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"icache_msg_info"; }
    int32_t iid() override { return 2009; }
    bool clone(qel::glb::icache_msg_info** out) override;
    bool copy_from(qel::glb::icache_msg_info* other) override;
};

// Message records per conversation, kept in memory until taken. The cache owns one copy of each
// record it was given; an entry never stays empty.
class cache_msg_mgr_impl : public manager<qel::glb::icache_msg_mgr> {
public:
    cache_msg_mgr_impl() : manager(L"icache_msg_mgr") {}
    ~cache_msg_mgr_impl() override;

    bool take_msgs_by_type(int32_t session_type, qel::kx::ivec_dll** out) override;
    bool take_msgs_of_session(const wchar_t* session_id, int32_t session_type,
                              qel::kx::ivec_dll** out) override;
    bool add_msg(const wchar_t* session_id, int32_t session_type, qel::glb::icache_msg_info* record) override;
    int32_t count_by_type(int32_t session_type) override;
    int32_t count_all() override;
    bool has_msg(qel::glb::icache_msg_info* record) override;
    bool peek_msg(qel::glb::icache_msg_info** out) override;
    bool take_msg(const wchar_t* session_id, int32_t session_type, int32_t kind,
                  qel::glb::icache_msg_info** out) override;
    bool remove_msg(const wchar_t* session_id, int32_t session_type, const wchar_t* text,
                    int32_t kind) override;

private:
    using key = std::pair<std::wstring, int32_t>;
    using records = std::vector<qel::glb::icache_msg_info*>;

    // Moves copies of the entry's records into `out` and drops the entry.
    void hand_over(std::map<key, records>::iterator entry, qel::kx::ivec_dll* out);
    void drop(std::map<key, records>::iterator entry, records::iterator record);

    std::map<key, records> entries_;
};

}  // namespace statebank
