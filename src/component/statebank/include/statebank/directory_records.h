/*
 * Gives the enterprise, department and employee data records concrete classes: a shared template
 * answers the interface query and the numeric id, and each class adds its own name and copying.
 */
#pragma once

#include "interface/ipemo_op.h"

namespace statebank {

// A record made new for its caller: the last release destroys it.
template <class Interface, int32_t Id>
class record : public Interface {
public:
    // Refuses every name and leaves the out pointer unwritten, so a caller must not read it after
    // false.
    bool query_interface(void**, const wchar_t*) override { return false; }
    // Comes from the template argument: the department record answers 2014 without overriding
    // this.
    int32_t iid() override { return Id; }
};

class global_enterprise_info_impl : public record<qel::glb::iglobal_enterprise_info, 2013> {
public:
    const wchar_t* name() override { return L"iglobal_enterprise_info"; }
    bool clone(qel::glb::iglobal_enterprise_info** out) override;
    bool copy_from(qel::glb::iglobal_enterprise_info* other) override;
};

class global_depart_info_impl : public record<qel::glb::iglobal_depart_info, 2014> {
public:
    const wchar_t* name() override { return L"iglobal_depart_info"; }
    bool clone(qel::glb::iglobal_depart_info** out) override;
    bool copy_from(qel::glb::iglobal_depart_info* other) override;
};

// employee_info_impl selects its texts through member pointers to this interface's istr fields.
class global_employee_info_impl : public record<qel::glb::iglobal_employee_info, 2015> {
public:
    const wchar_t* name() override { return L"iglobal_employee_info"; }
    bool clone(qel::glb::iglobal_employee_info** out) override;
    bool copy_from(qel::glb::iglobal_employee_info* other) override;
};

}  // namespace statebank
