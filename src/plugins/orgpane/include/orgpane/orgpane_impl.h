/*
 * Answers iorgpane_interface for the module object it is built on; calls with no work behind them
 * give a fixed answer here.
 */
#pragma once

#include "interface/host_plugin_interfaces.h"

namespace qel::orgpane {

class dll_object;

// The plug-in's one iorgpane_interface; release does nothing.
class orgpane_impl : public iorgpane_interface {
public:
    // The module object is held by reference, so it must outlive this one.
    explicit orgpane_impl(dll_object& plugin) : plugin_(plugin) {}
    void release() override {}
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }

    void open_create_organization() override;
    bool is_ready(void* tree) override;
    bool reload_enterprise(uint32_t ent_id) override;
    bool Reserved14(intptr_t, intptr_t) override { return false; }
    bool Reserved15(intptr_t) override { return false; }

private:
    dll_object& plugin_;
};

}  // namespace qel::orgpane
