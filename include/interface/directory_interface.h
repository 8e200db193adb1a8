#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/containers.h"
#include "interface/ipemo_op.h"

// The enterprise directory of the global data: departments, employees and their memberships,
// the enterprise record, the directory manager and the signed-in user's authority. Records hand
// their values out as public fields in a fixed order; objects written to out parameters carry one
// reference for the caller, direct results are borrowed from the cache and valid while the
// manager's lock is held.
namespace qel::glb {

class idepart_info;
class iemployee_info;
class ienterprise_info;

struct qel_param_name_iemployee_info_vec_t {
    static constexpr const wchar_t* text = L"iemployee_info_vec";
};
struct qel_param_name_idepart_info_vec_t {
    static constexpr const wchar_t* text = L"idepart_info_vec";
};
struct qel_param_name_ient_info_map_t {
    static constexpr const wchar_t* text = L"ient_info_map";
};
struct qel_param_name_idepart_info_map_t {
    static constexpr const wchar_t* text = L"idepart_info_map";
};
struct qel_param_name_iemployee_info_map_t {
    static constexpr const wchar_t* text = L"iemployee_info_map";
};

// Record vectors: they neither add nor release references; each element handed out in one
// belongs to the caller, who releases it.
using iemployee_info_vec =
    kx::istd_container<qel_param_name_iemployee_info_vec_t, std::vector<iemployee_info*>, iemployee_info*>;
using idepart_info_vec =
    kx::istd_container<qel_param_name_idepart_info_vec_t, std::vector<idepart_info*>, idepart_info*>;
// The cache's maps; their holder keeps one reference per value.
using ient_info_map =
    kx::istd_map<qel_param_name_ient_info_map_t, uint32_t, ienterprise_info*, uint32_t, ienterprise_info*>;
using idepart_info_map = kx::istd_map<qel_param_name_idepart_info_map_t, std::wstring, idepart_info*,
                                      const wchar_t*, idepart_info*>;
using iemployee_info_map =
    kx::istd_map<qel_param_name_iemployee_info_map_t, uint32_t, iemployee_info*, uint32_t, iemployee_info*>;

// An employee's membership in one department (object id 2002). Its fields are read and written
// through the employee and by the enterprise.
class idepart_member : public kx::interface_base {
public:
    virtual bool clone(idepart_member** out) = 0;
    virtual bool reserved_a() = 0;
    // False for null; copies the four fields.
    virtual bool copy_from(idepart_member* other) = 0;

    int32_t sort_no = 0;
    int32_t identity = 0;
    kx::istr* depart_id = &texts_[0];
    kx::istr* position = &texts_[1];

private:
    kx::str_impl texts_[2];
};

// A department (object id 2005): its light record, the ids of its child departments and the
// user ids of its direct members, both in the order they were added. The record is null only
// when the object factory refused one.
class idepart_info : public kx::interface_base {
public:
    virtual bool clone(idepart_info** out) = 0;
    virtual bool reserved_a() = 0;
    virtual int32_t get_ent_id() = 0;
    virtual const wchar_t* get_depart_id() = 0;
    virtual const wchar_t* get_name() = 0;
    virtual const wchar_t* get_synopsis() = 0;
    virtual int32_t get_orders() = 0;
    virtual const wchar_t* get_parent_id() = 0;
    virtual void set_ent_id(int32_t value) = 0;
    virtual void set_depart_id(const wchar_t* value) = 0;
    virtual void set_name(const wchar_t* value) = 0;
    virtual void set_synopsis(const wchar_t* value) = 0;
    virtual void set_orders(int32_t value) = 0;
    virtual void set_parent_id(const wchar_t* value) = 0;
    // False for null; copies the record and appends the other's child and member ids.
    virtual bool copy_from(idepart_info* other) = 0;

    iglobal_depart_info* record = nullptr;
    kx::ivec_str* child_ids = nullptr;
    kx::ivec_uint32* member_ids = nullptr;
};

// An employee of one enterprise (object id 2003): its light record and its memberships
// (idepart_member objects, one reference each). The record is null only when the object
// factory refused one; the field operations then read 0 or empty texts and change nothing.
class iemployee_info : public kx::interface_base {
public:
    virtual bool clone(iemployee_info** out) = 0;
    virtual bool reserved_a() = 0;
    virtual void set_user_id(int32_t value) = 0;
    virtual int32_t get_user_id() = 0;
    virtual void set_real_name(const wchar_t* value) = 0;
    virtual kx::istr* get_real_name() = 0;
    virtual void set_mobile(const wchar_t* value) = 0;
    virtual kx::istr* get_mobile() = 0;
    virtual void set_tel_office(const wchar_t* value) = 0;
    virtual kx::istr* get_tel_office() = 0;
    virtual void set_tel_fix(const wchar_t* value) = 0;
    virtual kx::istr* get_tel_fix() = 0;
    virtual void set_faxno(const wchar_t* value) = 0;
    virtual kx::istr* get_faxno() = 0;
    virtual void set_email(const wchar_t* value) = 0;
    virtual kx::istr* get_email() = 0;
    virtual void set_staffid(const wchar_t* value) = 0;
    virtual kx::istr* get_staffid() = 0;
    virtual void set_ent_id(int32_t value) = 0;
    virtual int32_t get_ent_id() = 0;
    virtual void set_identity(int32_t value) = 0;
    virtual int32_t get_identity() = 0;
    virtual void set_extra_value(int32_t value) = 0;
    virtual int32_t get_extra_value() = 0;
    // The membership operations act on the first membership of the department; GetIden and
    // GetSortNo read the last one.
    virtual void SetIdentity(const wchar_t* dep_id, int32_t identity) = 0;
    virtual int32_t GetIden(const wchar_t* dep_id) = 0;
    virtual void SetSortNo(const wchar_t* dep_id, int32_t sort_no) = 0;
    virtual int32_t GetSortNo(const wchar_t* dep_id) = 0;
    virtual void SetPosition(const wchar_t* dep_id, const wchar_t* position) = 0;
    virtual std::wstring GetPosition(const wchar_t* dep_id) = 0;
    // Seconds since 1970-01-01 UTC.
    virtual int64_t touch_update_time() = 0;
    virtual int64_t get_update_time() = 0;
    // False for null; copies the record (without the extra value) and appends clones of the
    // other's memberships.
    virtual bool copy_from(iemployee_info* other) = 0;

    iglobal_employee_info* record = nullptr;
    kx::ivec_dll* memberships = nullptr;
};

// The enterprise record's fields as getter and setter pairs, in their order.
#define QEL_ENTERPRISE_FIELDS(INT_FIELD, TEXT_FIELD) \
    INT_FIELD(ent_id)                                \
    INT_FIELD(user_create_number)                    \
    INT_FIELD(industry_id)                           \
    INT_FIELD(certificate)                           \
    INT_FIELD(version)                               \
    INT_FIELD(open_invitation)                       \
    INT_FIELD(open_information)                      \
    INT_FIELD(state)                                 \
    TEXT_FIELD(full_name)                            \
    TEXT_FIELD(short_name)                           \
    TEXT_FIELD(synopsis)                             \
    TEXT_FIELD(address)                              \
    TEXT_FIELD(postcode)                             \
    TEXT_FIELD(email)                                \
    TEXT_FIELD(contact)                              \
    TEXT_FIELD(telno)                                \
    TEXT_FIELD(faxno)                                \
    TEXT_FIELD(website)                              \
    TEXT_FIELD(billnbr)                              \
    TEXT_FIELD(sid)                                  \
    TEXT_FIELD(extend)                               \
    INT_FIELD(join_time)

#define QEL_ENTERPRISE_INT_OPS(field)  \
    virtual int32_t get_##field() = 0; \
    virtual void set_##field(int32_t value) = 0;
#define QEL_ENTERPRISE_TEXT_OPS(field)   \
    virtual kx::istr* get_##field() = 0; \
    virtual void set_##field(const wchar_t* value) = 0;

// One enterprise of the directory cache (object id 2004): its light record, the ready and loaded
// flags, the departments by id (a tree through their parent ids, root "0") and the employees by
// user id. Changes and walks run under the object's own lock.
class ienterprise_info : public kx::interface_base {
public:
    virtual bool clone(ienterprise_info** out) = 0;
    virtual bool reserved_a() = 0;
    QEL_ENTERPRISE_FIELDS(QEL_ENTERPRISE_INT_OPS, QEL_ENTERPRISE_TEXT_OPS)
    virtual void set_loaded_flag(uint8_t value) = 0;
    virtual uint8_t get_loaded_flag() = 0;
    virtual uint8_t get_ready_flag() = 0;
    virtual void set_ready_flag(uint8_t value) = 0;
    virtual void clear() = 0;
    // With a record the new department takes over the caller's reference to it.
    virtual idepart_info* add_dep(const wchar_t* dep_id, idepart_info* parent,
                                  iglobal_depart_info* record) = 0;
    // With a record the new employee takes over the caller's reference to it.
    virtual iemployee_info* add_emp(uint32_t user_id, idepart_info* department, int32_t sort_no,
                                    int32_t identity, const wchar_t* position,
                                    iglobal_employee_info* record) = 0;
    virtual void remove_emp(uint32_t user_id) = 0;
    virtual void remove_dep(const wchar_t* dep_id) = 0;
    virtual void remove_deps(kx::ivec_str* ids) = 0;
    virtual void RemoveEmp(const wchar_t* dep_id, uint32_t user_id) = 0;
    virtual idepart_info* get_dep_info(const wchar_t* dep_id, bool ask_server) = 0;
    virtual bool get_dep_info_2(const wchar_t* dep_id, idepart_info** out, bool ask_server) = 0;
    virtual const wchar_t* get_dep_name(const wchar_t* dep_id) = 0;
    virtual bool get_member_info(uint32_t user_id, iemployee_info** out, bool ask_server) = 0;
    virtual iemployee_info* get_employee(uint32_t user_id, bool ask_server) = 0;
    virtual bool get_dep_id_lst_by_user_id(uint32_t user_id, kx::ivec_str** out) = 0;
    virtual bool get_dep_id_lst_by_user_id2(uint32_t user_id, kx::ivec_str* list) = 0;
    virtual bool get_dep_info_by_user_id(uint32_t user_id, idepart_info_vec** out) = 0;
    virtual bool get_dep_lst_by_user_id2(uint32_t user_id, idepart_info_vec* vec) = 0;
    virtual kx::ivec_dll* get_dep_lst_by_user_id2_2(uint32_t user_id) = 0;
    virtual bool has_employee(uint32_t user_id) = 0;
    virtual int32_t get_member_count_in_depart(const wchar_t* dep_id, bool online_only) = 0;
    virtual void get_dep_all_member_user_id_list(const wchar_t* dep_id, kx::ivec_uint32** out) = 0;
    virtual void get_dep_all_parent_dep_id_list(const wchar_t* dep_id, kx::ivec_str** out) = 0;
    virtual void get_dep_all_child_dep_id_list(const wchar_t* dep_id, kx::ivec_str** out) = 0;
    virtual idepart_info* get_root_depart() = 0;
    virtual iemployee_info_map* get_employee_map() = 0;
    virtual idepart_info_map* get_depart_map() = 0;
    virtual int32_t get_employee_count() = 0;
    // Without the root department.
    virtual int32_t get_depart_count() = 0;
    virtual std::wstring get_member_position(uint32_t user_id, const wchar_t* dep_id) = 0;
    virtual std::wstring get_member_real_name(uint32_t user_id) = 0;
    virtual bool set_data_record(ienterprise_info* other) = 0;
};

#undef QEL_ENTERPRISE_INT_OPS
#undef QEL_ENTERPRISE_TEXT_OPS

// The enterprises of the signed-in user and a few tables the plug-ins and the SDK bridge keep
// here. Every operation runs under the manager's lock (lock order: manager, enterprise, presence).
class ienterprise_mgr : public kx::interface_base {
public:
    virtual ienterprise_info* add_ent(uint32_t ent_id, bool replace) = 0;
    virtual ienterprise_info* get_ent(uint32_t ent_id, bool ask_server) = 0;
    virtual void get_ent_ids(kx::ivec_uint32** out) = 0;
    virtual bool is_member_in_any_ent(uint32_t user_id) = 0;
    virtual bool get_ent_member_info(uint32_t ent_id, uint32_t user_id, iemployee_info** out,
                                     bool ask_server) = 0;
    virtual iemployee_info* get_member_info(uint32_t ent_id, uint32_t user_id, bool ask_server) = 0;
    virtual bool get_member_info_2(uint32_t user_id, iemployee_info_vec** out) = 0;
    virtual bool get_member_info_3(uint32_t user_id, iemployee_info** out) = 0;
    virtual bool get_member_list(uint32_t ent_id, const wchar_t* dep_id, kx::ivec_uint32** out) = 0;
    virtual idepart_info* get_depart_info(uint32_t ent_id, const wchar_t* dep_id, bool ask_server) = 0;
    virtual bool get_depart_info_2(uint32_t ent_id, const wchar_t* dep_id, idepart_info** out,
                                   bool ask_server) = 0;
    virtual bool get_depart_list(uint32_t user_id, idepart_info_vec** out) = 0;
    virtual bool get_depart_id_list(uint32_t user_id, kx::ivec_str** out) = 0;
    virtual bool get_depart_name(uint32_t ent_id, const wchar_t* dep_id, kx::istr** out) = 0;
    virtual ient_info_map* get_map() = 0;
    virtual int32_t get_ent_count() = 0;
    virtual void set_int_value(uint32_t key, int32_t value) = 0;
    virtual int32_t get_int_value(uint32_t key) = 0;
    virtual bool find_ent_by_name(const wchar_t* name) = 0;
    virtual std::wstring get_member_position(uint32_t ent_id, uint32_t user_id, const wchar_t* dep_id) = 0;
    virtual int32_t get_created_ent_count() = 0;
    virtual bool get_ents_of_member(uint32_t user_id, kx::ivec_uint32** out) = 0;
    virtual std::wstring get_member_real_name(uint32_t ent_id, uint32_t user_id) = 0;
    virtual bool get_member_names(uint32_t user_id, kx::ivec_str** out) = 0;
    virtual void clear() = 0;
    virtual int32_t get_master_ent() = 0;
    virtual void set_master_ent(int32_t ent_id) = 0;
    virtual int32_t get_pending_count(uint32_t ent_id, const wchar_t* dep_id) = 0;
    virtual void set_pending_count(uint32_t ent_id, const wchar_t* dep_id, int32_t value) = 0;
    virtual int32_t get_pending_count2(uint32_t ent_id, const wchar_t* dep_id) = 0;
    virtual void set_pending_count2(uint32_t ent_id, const wchar_t* dep_id, int32_t value) = 0;
    virtual bool remove_ent(uint32_t ent_id) = 0;
};

// What the signed-in account may do: per key a level and, for level 4, the texts it covers.
class iuser_auth_mgr : public kx::interface_base {
public:
    virtual bool has_auth(int32_t key, const wchar_t* text) = 0;
    virtual void remove_auth(int32_t key) = 0;
    virtual void set_auth(int32_t key, const wchar_t* text, int32_t level) = 0;
    virtual uint32_t get_auth_flag() = 0;
    virtual void set_auth_flag(bool value) = 0;
    // True when the signed-in user created more than four of the cached enterprises.
    virtual bool is_auth_level_high() = 0;
    virtual void set_auth_value(bool value) = 0;
};

}  // namespace qel::glb
