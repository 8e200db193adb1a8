#include "orgpane/plugin_services.h"

#include <uilib/language.h>

#include "interface/directory_interface.h"

namespace qel::orgpane {

bool is_member_front() {
    static const bool front = [] {
        kx::statebank_wrapper* data = services().global_data;
        return data && data->cfg_read_mgr && data->cfg_read_mgr->member_front > 0;
    }();
    return front;
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

std::wstring service_url(const wchar_t* key) {
    kx::statebank_wrapper* data = services().global_data;
    return data ? data->web_srv_ini_op.get_ent_url_config(key, L"") : std::wstring();
}

directory_lock::directory_lock() {
    kx::statebank_wrapper* data = services().global_data;
    manager_ = data ? data->enterprise_mgr.get() : nullptr;
    if (manager_) manager_->lock();
}

directory_lock::~directory_lock() {
    if (manager_) manager_->unlock();
}

glb::ienterprise_info* directory_lock::enterprise(uint32_t ent_id) const {
    return manager_ ? manager_->get_ent(ent_id, false) : nullptr;
}

bool show_headship() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->common_data_mgr && data->common_data_mgr->show_headship();
}

std::wstring user_face_file(uint32_t user_id, const wchar_t* url, int32_t sex) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    wchar_t face[glb::kFacePathCapacity] = {};
    data->common_data_mgr->get_user_face_file(std::to_wstring(user_id).c_str(), url ? url : L"", sex, face);
    face[glb::kFacePathCapacity - 1] = 0;
    const std::wstring path = face;
    // The default faces are named from the data folder.
    return path.empty() ? path : this_plugin::data_file(path);
}

}  // namespace qel::orgpane
