#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/idll.h"
#include "line_log.h"

// A host whose modules are the real stores of the install tree, loaded by module_set: it answers
// "ilog" with a capturing log, a module id with that module object, and query_interface_ex by
// asking the named module (counting the asks). Event subscriptions are kept and handed to `on_subscribe`.
class stores_host : public fake_host {
public:
    explicit stores_host(std::wstring folder) : folder_(std::move(folder)) {}

    bool query_interface(void** out, const wchar_t* name) override;
    bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) override;
    bool register_item(void* item, int32_t kind, intptr_t) override;
    const wchar_t* get_path(int32_t) override { return folder_.c_str(); }
    // How often query_interface_ex was asked for the interface `name`.
    int asks_for(const std::wstring& name);

    struct subscription {
        int32_t event_type;
        void* module;
        std::vector<int32_t> ids;
    };

    line_log log;
    std::map<std::wstring, qel::kx::idll*> modules;
    std::vector<subscription> subscriptions;
    std::function<void(const subscription&)> on_subscribe;

private:
    std::wstring folder_;
    std::mutex asks_lock_;
    std::map<std::wstring, int> asks_;
};

// The stores of the install tree (data.dll with user 1001's databases, recstore.dll and, when
// asked, statebank.dll), loaded, registered with the host and released in reverse order.
class module_set {
public:
    module_set(stores_host& host, const std::string& folder, bool with_global_data);
    ~module_set();
    module_set(const module_set&) = delete;
    module_set& operator=(const module_set&) = delete;

    bool loaded() const { return loaded_; }
    // Loads and registers one more module of the install tree (released with the others).
    bool load(const char* file, const wchar_t* module_id);

private:
    stores_host& host_;
    std::vector<std::pair<void*, std::wstring>> libraries_;
    bool loaded_ = false;
};
