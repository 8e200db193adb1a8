#pragma once

#include <functional>
#include <memory>

#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/ipemo_op.h"

namespace statebank {

struct manager_table;

// The module object of statebank.dll: at registration it finds recstore and the data
// component through the host and makes every manager once; the managers live until it goes.
class dll_object : public qel::kx::dll_object_base {
public:
    dll_object();
    // Destroys the managers (the service addresses may write url_config.dat), then lets go of
    // the log, the data component and recstore, in that order.
    ~dll_object() override;

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out* out) override;
    bool query_interface(void** out, const wchar_t* name) override;
    bool query_interface_by_iid(void** out, int32_t id) override;

    // The name lookup without the facade's own name (the module function find_by_name).
    bool find_manager(void** out, const wchar_t* name);
    qel::kx::imain* host() const { return main_; }
    qel::kx::idll* recstore() const { return recstore_; }
    qel::kx::idll* data() const { return data_; }

private:
    void make_managers();

    qel::kx::imain* main_ = nullptr;
    std::unique_ptr<manager_table> managers_;
    qel::kx::idll* recstore_ = nullptr;
    qel::kx::idll* data_ = nullptr;
};

// The process's module object, null while none exists.
dll_object* module_object();

// For tests: called with each manager's interface name ("ipemo_op" for the facade) right after
// the module object destroyed it; empty for none.
void set_manager_teardown_probe(std::function<void(const wchar_t*)> probe);

}  // namespace statebank
