#include "popkit/user_faces.h"

#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

std::wstring user_face_path(uint32_t user, bool* known) {
    if (known) *known = false;
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_lst_mgr || !data->common_data_mgr) return {};
    glb::iuser_lst_mgr* users = data->user_lst_mgr.get();
    users->lock();
    kx::interface_lock hold(users);
    glb::iuser_info* record = users->find_user(user, true, true);
    if (!record) return {};
    if (known) *known = true;
    kx::istr* path = nullptr;
    data->common_data_mgr->get_user_face_path(std::to_wstring(user).c_str(),
                                              kx::istr_text(record->face_url).c_str(), record->sex, &path);
    std::wstring face = kx::istr_text(path);
    if (path) path->release();
    return face;
}

}  // namespace qel::popkit
