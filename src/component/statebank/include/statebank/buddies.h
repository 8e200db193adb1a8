#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/container_impl.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The friends of the signed-in user: id to nickname. Lock order: this manager, then the user list.
class buddy_mgr_impl : public manager<qel::glb::ibuddy_mgr> {
public:
    buddy_mgr_impl() : manager(L"ibuddy_mgr") {}
    ~buddy_mgr_impl() override;

    uint32_t get_friend_count() override;
    void reserved12() override {}
    void reserved13() override {}
    void clear_buddy_list() override;
    bool AddFriend(uint32_t user_id, qel::glb::iuser_info* record) override;
    void RemoveFriend(uint32_t user_id) override;
    void UpdateFriend(uint32_t user_id, qel::glb::iuser_info* record) override;
    bool FindFriend(uint32_t user_id, qel::glb::iuser_info** out) override;
    bool FindFriend(uint32_t user_id) override;
    bool GetNickname(uint32_t user_id, qel::kx::istr** out) override;
    bool UpdateByname(uint32_t user_id, const wchar_t* byname) override;
    qel::kx::iint2str_map* get_map() override;

private:
    bool store_friend(const wchar_t* operation, uint32_t user_id, qel::glb::iuser_info* record,
                      bool overwrite);

    qel::kx::iint2str_map_impl friends_;
};

class buddy_group_info_impl : public qel::glb::ibuddy_group_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ibuddy_group_info"; }
    int32_t iid() override { return 2006; }
    bool clone(qel::glb::ibuddy_group_info** out) override;
    bool copy_from(qel::glb::ibuddy_group_info* other) override;
    void reset() override;
    bool same_name(qel::glb::ibuddy_group_info* other) override;
    void reset_counts() override;
};

// The friend groups by name (code-unit order), each with an id and its ordered members.
class buddy_group_mgr_impl : public manager<qel::glb::ibuddy_group_mgr> {
public:
    // The system group's name comes from `system_group_name` at each sort; by default it is the
    // language text of string 0 (IDS_GROUP_SYS).
    buddy_group_mgr_impl();
    explicit buddy_group_mgr_impl(std::function<std::wstring()> system_group_name);

    void load() override;
    void save() override;
    void clear() override;
    bool add_group(const wchar_t* name, int32_t group_id, qel::kx::ivec_str* members) override;
    int32_t get_group_id(const wchar_t* name) override;
    bool get_group_name(int32_t group_id, qel::kx::istr** out) override;
    bool remove_group(const wchar_t* name) override;
    bool get_groups(qel::kx::ivec_str** out, bool sort) override;
    bool has_group(const wchar_t* name) override;
    bool update_group(const wchar_t* name, qel::kx::ivec_str* members) override;
    bool get_group_members(qel::kx::ivec_str** out, const wchar_t* name) override;
    bool add_member(const wchar_t* name, const wchar_t* member) override;
    bool remove_member(const wchar_t* name, const wchar_t* member) override;
    bool has_member(const wchar_t* name, const wchar_t* member) override;
    uint32_t get_group_member_count(const wchar_t* name) override;

private:
    std::vector<std::wstring>* members_of(const wchar_t* name);

    std::map<std::wstring, std::vector<std::wstring>> members_;
    std::map<std::wstring, int32_t> ids_;
    std::function<std::wstring()> system_group_name_;
};

}  // namespace statebank
