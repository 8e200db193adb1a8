// The module object of callpad.dll: the plug-in over the SIP user agent and the play library of
// the install tree.
#include "callpad_plugin.h"
#include "interface/dll_object_base.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "sipua/play.h"
#include "sipua/sip_api.h"

extern "C" sipua::if_sip_api* get_sip();
extern "C" sipua::play_factory* get_play_factory();

namespace {

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::callpad), plugin_({get_sip, get_play_factory, {}}) {}

    bool query_interface(void** out, const wchar_t* name) override { return plugin_.query_interface(out, name); }
    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        return plugin_.on_regist(info, this->name());
    }
    void on_unregist() override {}
    int32_t on_event(int32_t type, int32_t id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param) override {
        return plugin_.on_event(type, id, wparam, lparam, param);
    }

private:
    qel::callpad::callpad_plugin plugin_;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
