/*
 * Supplies the pane with text and id conversion, picture paths, language strings and the jump to a
 * home page. Both picture helpers ask the shared data manager for a path and pass it through
 * picture_file, and they give an empty string when that manager is not there.
 */
#include "peoplepane/plugin_services.h"

#include <cwchar>
#include <uilib/control.h>
#include <uilib/language.h>

#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"

namespace qel::peoplepane {

void show_home_page(const wchar_t* id, int32_t type) {
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview,
                                               [&](homeview::ihomeview_interface& home) { home.show_page(id, type); });
}

bool missing(const wchar_t* text) {
    return !text || !*text;
}

std::wstring text_of(const UiLib::CControlUI* control) {
    return control ? std::wstring(static_cast<const wchar_t*>(control->GetText())) : std::wstring();
}

uint32_t id_of(const wchar_t* text) {
    // wcstoul stops at the first character that is not a digit: "120" gives 120, "12a" gives 12
    // and "abc" gives 0, the same value as missing text.
    return missing(text) ? 0 : static_cast<uint32_t>(std::wcstoul(text, nullptr, 10));
}

std::wstring user_face_file(uint32_t user_id, const wchar_t* url, int32_t sex) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    kx::istr* face = nullptr;
    data->common_data_mgr->get_user_face_path(std::to_wstring(user_id).c_str(), url ? url : L"", sex, &face);
    if (!face) return {};
    // The text is copied before release(), since the pointer from c_str() belongs to the face
    // object.
    std::wstring path = face->c_str() ? face->c_str() : L"";
    face->release();
    return picture_file(path);
}

std::wstring tribe_face_file(uint32_t tribe_id, const wchar_t* url) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    wchar_t face[glb::kFacePathCapacity] = {};
    data->common_data_mgr->get_group_face_file(static_cast<int32_t>(tribe_id), url ? url : L"", face);
    // Ends the text even if the call filled the whole buffer, so building the string cannot read
    // past it.
    face[glb::kFacePathCapacity - 1] = L'\0';
    return picture_file(face);
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

}  // namespace qel::peoplepane
