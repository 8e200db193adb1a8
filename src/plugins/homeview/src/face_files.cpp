/*
 * Works out which picture file to show for a user's face and spells names in pinyin through the
 * host's search module. user_face_file asks the data manager for a path and passes it through
 * face_image_file, which turns relative names into full ones.
 */
#include "homeview/face_files.h"

#include <uilib/paint_manager.h>

#include "homeview/plugin_services.h"
#include "interface/ipemo_op.h"
#include "interface/local_search_interface.h"
#include "interface/module_ids.h"

namespace qel::homeview {

namespace {

// The converter's buffers hold 200 characters; the name is cut so the spelling cannot run past.
constexpr size_t pinyin_capacity = 200;
// The longest pinyin syllables, such as "zhuang", have six letters, so 24 characters need about
// 144 of the 200 places.
constexpr size_t pinyin_name_cut = 24;

}  // namespace

std::wstring user_face_file(uint32_t user_id) {
    auto* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    std::wstring face_ref;
    int32_t sex = 1;
    glb::iuser_info* copy = nullptr;
    // Without a user record the lookup continues with an empty reference and sex 1. The result is
    // empty only if the data manager is missing or gives no path.
    if (data->user_lst_mgr && data->user_lst_mgr->get_user_copy(user_id, &copy, true) && copy) {
        if (copy->face_url && copy->face_url->c_str()) face_ref = copy->face_url->c_str();
        sex = copy->sex;
        copy->release();
    }
    wchar_t face[glb::kFacePathCapacity] = {};
    const std::wstring id = std::to_wstring(user_id);
    data->common_data_mgr->get_user_face_file(id.c_str(), face_ref.c_str(), sex, face);
    face[glb::kFacePathCapacity - 1] = 0;
    return face_image_file(face);
}

std::wstring face_image_file(const std::wstring& file) {
    // Empty names, absolute paths and files the paint manager can find are returned as they are.
    // Others are placed under the host's data folder: "face/1.png" with "/data" becomes
    // "/data/face/1.png".
    if (file.empty() || file[0] == L'/' || !UiLib::CPaintManagerUI::FindResourceFile(file.c_str()).IsEmpty())
        return file;
    kx::imain* host = services().host;
    const wchar_t* data = host ? host->get_path(kx::path_data) : nullptr;
    if (!data || !*data) return file;
    std::wstring folder = data;
    if (folder.back() != L'/') folder += L'/';
    return folder + file;
}

std::wstring pinyin_spelling(const std::wstring& name) {
    kx::imain* host = services().host;
    void* found = nullptr;
    if (name.empty() || !host ||
        !host->query_interface_ex(&found, kx::module_ids::statebank, L"ilocal_search") || !found)
        return {};
    auto* search = static_cast<glb::ilocal_search*>(found);
    wchar_t full[pinyin_capacity] = {};
    wchar_t initials[pinyin_capacity] = {};
    const std::wstring cut = name.substr(0, pinyin_name_cut);
    search->to_pinyin(cut.c_str(), full, initials);
    // The last place is forced to zero so that building the returned string stops inside the
    // buffer.
    full[pinyin_capacity - 1] = 0;
    search->release();
    return full;
}

}  // namespace qel::homeview
