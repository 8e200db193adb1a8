#pragma once

#include "interface/container_impl.h"
#include "interface/directory_interface.h"

namespace statebank {

// A record the module's object factory makes new (one reference for the caller), or null when
// it refuses.
template <class Record>
Record* new_module_record(int32_t id);

class depart_member_impl : public qel::glb::idepart_member {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"idepart_member"; }
    int32_t iid() override { return 2002; }
    bool clone(qel::glb::idepart_member** out) override;
    bool reserved_a() override { return false; }
    bool copy_from(qel::glb::idepart_member* other) override;
};

class depart_info_impl : public qel::glb::idepart_info {
public:
    // Without a record it asks the object factory for a new empty one.
    explicit depart_info_impl(qel::glb::iglobal_depart_info* taken_record = nullptr);
    ~depart_info_impl() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"idepart_info"; }
    int32_t iid() override { return 2005; }
    bool clone(qel::glb::idepart_info** out) override;
    bool reserved_a() override { return false; }
    int32_t get_ent_id() override;
    const wchar_t* get_depart_id() override;
    const wchar_t* get_name() override;
    const wchar_t* get_synopsis() override;
    int32_t get_orders() override;
    const wchar_t* get_parent_id() override;
    void set_ent_id(int32_t value) override;
    void set_depart_id(const wchar_t* value) override;
    void set_name(const wchar_t* value) override;
    void set_synopsis(const wchar_t* value) override;
    void set_orders(int32_t value) override;
    void set_parent_id(const wchar_t* value) override;
    bool copy_from(qel::glb::idepart_info* other) override;

private:
    qel::kx::ivec_str_impl children_;
    qel::kx::ivec_uint32_impl members_;
};

class employee_info_impl : public qel::glb::iemployee_info {
public:
    // Without a record it asks the object factory for a new empty one.
    explicit employee_info_impl(qel::glb::iglobal_employee_info* taken_record = nullptr);
    ~employee_info_impl() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iemployee_info"; }
    int32_t iid() override { return 2003; }
    bool clone(qel::glb::iemployee_info** out) override;
    bool reserved_a() override { return false; }
    void set_user_id(int32_t value) override;
    int32_t get_user_id() override;
    void set_real_name(const wchar_t* value) override;
    qel::kx::istr* get_real_name() override;
    void set_mobile(const wchar_t* value) override;
    qel::kx::istr* get_mobile() override;
    void set_tel_office(const wchar_t* value) override;
    qel::kx::istr* get_tel_office() override;
    void set_tel_fix(const wchar_t* value) override;
    qel::kx::istr* get_tel_fix() override;
    void set_faxno(const wchar_t* value) override;
    qel::kx::istr* get_faxno() override;
    void set_email(const wchar_t* value) override;
    qel::kx::istr* get_email() override;
    void set_staffid(const wchar_t* value) override;
    qel::kx::istr* get_staffid() override;
    void set_ent_id(int32_t value) override;
    int32_t get_ent_id() override;
    void set_identity(int32_t value) override;
    int32_t get_identity() override;
    void set_extra_value(int32_t value) override;
    int32_t get_extra_value() override;
    void SetIdentity(const wchar_t* dep_id, int32_t identity) override;
    int32_t GetIden(const wchar_t* dep_id) override;
    void SetSortNo(const wchar_t* dep_id, int32_t sort_no) override;
    int32_t GetSortNo(const wchar_t* dep_id) override;
    void SetPosition(const wchar_t* dep_id, const wchar_t* position) override;
    std::wstring GetPosition(const wchar_t* dep_id) override;
    int64_t touch_update_time() override;
    int64_t get_update_time() override;
    bool copy_from(qel::glb::iemployee_info* other) override;

    // The first membership naming `dep_id` exactly, or null.
    qel::glb::idepart_member* first_membership(const wchar_t* dep_id);

private:
    // The last membership naming `dep_id`, or null.
    qel::glb::idepart_member* last_membership(const wchar_t* dep_id);
    void set_text(qel::kx::istr* qel::glb::iglobal_employee_info::*field, const wchar_t* value);
    qel::kx::istr* text(qel::kx::istr* qel::glb::iglobal_employee_info::*field);

    qel::kx::ivec_dll_impl memberships_;
    // What the text getters hand out when the factory refused the record.
    qel::kx::str_impl no_text_;
};

// The department and membership a department id names; empty and null ids name nothing.
bool has_text(const wchar_t* text);

}  // namespace statebank
