/*
 * Asks the plugin's host for another module's interface by id and name; every failure becomes one
 * error log line and a null result.
 */
#include "talkpane/module_interfaces.h"

#include "interface/log_interface.h"
#include "talkpane/plugin_services.h"

namespace qel::talkpane {

void* ask_module_interface(const wchar_t* module_id, const wchar_t* name) {
    void* found = nullptr;
    auto* host = services().host;
    if (host && host->query_interface_ex(&found, module_id, name) && found) return found;
    QEL_LOG_ERROR(L"query_interface [%ls] from [%ls] failed", name, module_id);
    return nullptr;
}

}  // namespace qel::talkpane
