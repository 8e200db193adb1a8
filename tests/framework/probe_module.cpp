// A module library as every plug-in builds one, plus a count of its live module objects.
#include <atomic>

#include "interface/dll_object_base.h"
#include "interface/module_exports.h"

namespace {

std::atomic<int> live_objects{0};

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(L"framework_probe.dll") { ++live_objects; }
    ~dll_object() override { --live_objects; }

    bool query_interface(void**, const wchar_t*) override { return false; }
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)

QEL_MODULE_EXPORT int probe_live_objects() {
    return live_objects;
}
