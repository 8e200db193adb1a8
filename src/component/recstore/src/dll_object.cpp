#include "recstore/dll_object.h"

#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "recstore/databases.h"
#include "recstore/object_factory.h"

namespace recstore {
namespace {

constexpr const wchar_t* kSource = L"src/component/recstore/dll_object";

// Asks the data component for its handles in this order and stops at the first it refuses.
void take_database_handles(qel::kx::imain* main) {
    database_handles& handles = databases();
    handles = {};
    void* found = nullptr;
    if (!main->query_interface(&found, qel::kx::module_ids::data) || !found) return;
    qel::kx::iface_holder<qel::kx::idll> data(static_cast<qel::kx::idll*>(found));
    namespace names = qel::kx::interface_names;
    const std::pair<const wchar_t*, isqlite3_db**> wanted[] = {
        {names::isqlite3_db, &handles.user},       {names::isys_cfg, &handles.system},
        {names::ient_db, &handles.enterprise},     {names::ibiz_db, &handles.business},
        {names::iui_cfg_db, &handles.ui_settings}, {names::icef_db, &handles.browser},
    };
    for (const auto& [name, slot] : wanted) {
        void* handle = nullptr;
        if (!data->query_interface(&handle, name) || !handle) return;
        *slot = static_cast<isqlite3_db*>(handle);
    }
}

}  // namespace

dll_object::dll_object()
    : dll_object_base(qel::kx::module_files::recstore),
      hotkeys_(std::make_unique<qel::data::hotkey_op>(true)) {
    set_shared_hotkeys(hotkeys_.get());
    user_.start(1);
    enterprise_.start(1);
    business_.start(1);
    attach_write_threads(&user_, &enterprise_, &business_);
}

dll_object::~dll_object() {
    set_shared_hotkeys(nullptr);
    hotkeys_.reset();
    // No post is accepted from here on; everything accepted before runs in the threads' last
    // batches.
    detach_write_threads();
    // All three told first, so their last batches run side by side and the waits for them overlap.
    user_.signal_stop();
    enterprise_.signal_stop();
    business_.signal_stop();
    user_.stop();
    enterprise_.stop();
    business_.stop();
}

bool dll_object::on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) {
    if (!info || !info->main) return true;
    log_interface::instance()->bind(info->main, name(), L"recstore", kSource, __LINE__);
    take_database_handles(info->main);
    return true;
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    return create_by_name(out, name);
}

bool dll_object::query_interface_by_iid(void** out, int32_t id) {
    return create_by_id(out, id);
}

}  // namespace recstore
