#include "stores_host.h"

#include <cwchar>
#include <fstream>
#include <gtest/gtest.h>

#include "interface/isqlite3_db.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "temp_folder.h"
#include "winport/module.h"
#include "winport/service_keys.h"
#include "test_folders.h"

bool stores_host::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wcscmp(name, qel::kx::interface_names::ilog) == 0) {
        log.add_ref();  // the host keeps its own reference
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    const auto found = modules.find(name);
    if (found == modules.end()) return false;
    found->second->add_ref();
    *out = found->second;
    return true;
}

bool stores_host::query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) {
    if (!out || !module_id || !name) return false;
    {
        std::lock_guard guard(asks_lock_);
        ++asks_[name];
    }
    const auto found = modules.find(module_id);
    return found != modules.end() && found->second->query_interface(out, name);
}

int stores_host::asks_for(const std::wstring& name) {
    std::lock_guard guard(asks_lock_);
    const auto found = asks_.find(name);
    return found == asks_.end() ? 0 : found->second;
}

bool stores_host::register_item(void* item, int32_t kind, intptr_t) {
    if (kind != qel::kx::register_event_subscription || !item) return false;
    const auto* record = static_cast<const qel::kx::event_subscription*>(item);
    subscription added{record->event_type, record->module, {record->ids, record->ids + record->count}};
    subscriptions.push_back(added);
    if (on_subscribe) on_subscribe(added);
    return true;
}

module_set::module_set(stores_host& host, const std::string& folder, bool with_global_data) : host_(host) {
    std::ofstream(folder + "/service_keys.ini") << "[keys]\nurl_config_mask=0x5a\n";
    winport::set_service_keys_file(widen(folder + "/service_keys.ini"));
    if (!load("data.dll", qel::kx::module_ids::data)) return;
    void* db = nullptr;
    if (!host_.modules[qel::kx::module_ids::data]->query_interface(&db,
                                                                   qel::kx::interface_names::isqlite3_db) ||
        !static_cast<isqlite3_db*>(db)->create_user_db(L"1001", 0))
        return;
    if (!load("recstore.dll", qel::kx::module_ids::recstore)) return;
    loaded_ = !with_global_data || load("statebank.dll", qel::kx::module_ids::statebank);
}

bool module_set::load(const char* file, const wchar_t* module_id) {
    std::string error;
    void* library = winport::load_module(widen(std::string(test_folders::dist("/bin/")) + file), &error);
    EXPECT_NE(library, nullptr) << error;
    if (!library) return false;
    libraries_.emplace_back(library, module_id);
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    qel::kx::idll* object = create ? create(0) : nullptr;
    if (!object) return false;
    host_.modules[module_id] = object;
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    const bool registered = object->on_regist(&info, &out);
    EXPECT_TRUE(registered) << file;
    return registered;
}

module_set::~module_set() {
    for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) {
        host_.modules.erase(it->second);
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(it->first, "f_release_obj")))
            release(0, 0);
        winport::free_module(it->first);
    }
    winport::set_service_keys_file(L"");
}
