/*
 * Loads the store libraries under a fake host, registers statebank's module object with it and
 * takes everything down again. SetUp writes the key file first, then loads data.dll, opens user
 * 1001's database, loads recstore.dll and registers statebank last, so that each module can ask
 * the host for the ones loaded before it. TearDown goes the other way. The host keeps one
 * reference to each store object and adds another for whoever asks for it.
 */
#include "statebank_fixture.h"

#include <cwchar>
#include <fstream>

#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "table_rows.h"
#include "winport/module.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace {

using bank_module = qel::kx::single_module_object<statebank::dll_object>;

qel::kx::idll* add_ref_of(qel::kx::idll* module) {
    if (module) module->add_ref();
    return module;
}

}  // namespace

bool statebank_host::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    qel::kx::idll* module = nullptr;
    if (std::wcscmp(name, qel::kx::interface_names::ilog) == 0) {
        log.add_ref();  // the host keeps its own reference
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    if (std::wcscmp(name, qel::kx::module_ids::data) == 0) module = data;
    if (std::wcscmp(name, qel::kx::module_ids::recstore) == 0) module = recstore;
    // An unknown name and a store that is not loaded end alike: false, with `*out` untouched.
    if (!module) return false;
    *out = add_ref_of(module);
    return true;
}

int32_t statebank_host::get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    const bool asked = std::wcscmp(section, L"status") == 0 && std::wcscmp(key, L"show_all_online") == 0;
    // A cleared flag gives the caller's fallback, not 0, even for the one key that is known.
    return asked && show_all_online ? 1 : fallback;
}

void* StatebankTest::load_store(const char* file, qel::kx::idll** object) {
    std::string error;
    void* library = winport::load_module(widen(std::string(test_folders::dist("/bin/")) + file), &error);
    EXPECT_NE(library, nullptr) << error;
    if (!library) return nullptr;
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    *object = create ? create(0) : nullptr;
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    // `*object` is already set while on_regist runs, so the host can answer for the module during
    // its own registration.
    EXPECT_TRUE(*object && (*object)->on_regist(&info, &out)) << file;
    return library;
}

void StatebankTest::SetUp() {
    std::ofstream(path("service_keys.ini")) << "[keys]\nurl_config_mask=0x5a\n";
    winport::set_service_keys_file(widen(path("service_keys.ini")));
    if (!with_stores_) return;
    data_library_ = load_store("data.dll", &host_.data);
    ASSERT_NE(host_.data, nullptr);
    ASSERT_TRUE(user_db()->create_user_db(L"1001", 0));
    recstore_library_ = load_store("recstore.dll", &host_.recstore);
    ASSERT_NE(host_.recstore, nullptr);
    ASSERT_TRUE(start_statebank());
}

void StatebankTest::TearDown() {
    stop_statebank();
    // The host's own references, released in reverse load order like its shutdown.
    for (auto [library, object] :
         {std::pair{recstore_library_, &host_.recstore}, {data_library_, &host_.data}}) {
        // Skips what was never loaded, after a SetUp that stopped half way or ran without stores.
        if (!library) continue;
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library, "f_release_obj")))
            release(0, 0);
        *object = nullptr;
        // Comes last because the object's code lives in the library; the host's pointer to it is
        // cleared first.
        winport::free_module(library);
    }
    winport::set_service_keys_file(L"");
}

bool StatebankTest::start_statebank() {
    bank_ = dynamic_cast<statebank::dll_object*>(bank_module::create());
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    return bank_ && bank_->on_regist(&info, &out);
}

void StatebankTest::stop_statebank() {
    // Ends the single object bank_ points to, so bank_ is cleared with it; start_statebank can
    // then make a new one.
    bank_module::destroy();
    bank_ = nullptr;
}

isqlite3_db* StatebankTest::user_db() {
    void* found = nullptr;
    EXPECT_TRUE(host_.data->query_interface(&found, qel::kx::interface_names::isqlite3_db));
    return static_cast<isqlite3_db*>(found);
}

std::string StatebankTest::user_rows(const char* sql, int32_t columns) {
    return table_rows(user_db(), sql, columns);
}
