// Face pictures: the local file of a user's or a group's face, a download asked for when it is
// missing. The address is one other users choose: its file is named from the whole address
// (`address_copy_name`), so it never leaves the face folder and never is another address's face,
// which would be shown as this one, or deleted when it does not decode.
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "framework/received_names.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "statebank/common_data_mgr_impl.h"
#include "statebank/picture_check.h"

namespace statebank {
namespace {

constexpr std::size_t kFaceBuffer = qel::glb::kFacePathCapacity;
constexpr const wchar_t* kUserFaceDefault = L"sys_face/1_a.png";
constexpr const wchar_t* kUserFaceSecond = L"sys_face/2_a.png";

std::wstring folder_of(qel::kx::imain* host, int32_t index) {
    const wchar_t* path = host ? host->get_path(index) : nullptr;
    std::wstring folder = path ? path : L"";
    for (auto& c : folder)
        if (c == L'\\') c = L'/';
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

void copy_into(wchar_t* buffer, const std::wstring& text) {
    std::wcsncpy(buffer, text.c_str(), kFaceBuffer - 1);
    buffer[kFaceBuffer - 1] = L'\0';
}

bool file_exists(const std::wstring& file) {
    std::error_code failed;
    return std::filesystem::is_regular_file(std::filesystem::path(file), failed);
}

}  // namespace

const common_data_mgr_impl::folders& common_data_mgr_impl::host_folders() {
    std::call_once(folders_once_, [this] {
        folders_.faces = folder_of(host_, qel::kx::path_account_visualize);
        folders_.tribe_picture = folder_of(host_, qel::kx::path_data) + L"icon/session/tribe/100.png";
    });
    return folders_;
}

std::wstring common_data_mgr_impl::face_file_of(const std::wstring& url) {
    const std::wstring& folder = host_folders().faces;
    const std::wstring name = qel::kx::utility::address_copy_name(url);
    if (!folder.empty() && folder.size() + name.size() < kFaceBuffer) return folder + name;
    QEL_LOG_INFO(L"common_data_mgr_impl: no face file for url[%ls]", url.substr(0, url.find_first_of(L"?#")).c_str());
    return {};
}

void common_data_mgr_impl::post_download(int32_t wparam, const std::wstring& id, const wchar_t* url,
                                         const std::wstring& file) {
    if (!host_) return;
    auto* request = new qel::kx::ivec_str_impl;
    request->push_back(id.c_str());
    request->push_back(url);
    request->push_back(file.c_str());
    qel::kx::event_param param;
    param.obj2 = request;
    host_->dispatch_sys_event(3, qel::kx::events::EVT_DOWNLOAD_FACE, wparam,
                              reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_str*>(request)), &param);
}

void common_data_mgr_impl::get_user_face_file(const wchar_t* id, const wchar_t* url, int32_t kind,
                                              wchar_t* out) {
    if (!out) return;
    const std::wstring address = url ? url : L"";
    const std::size_t slash = address.rfind(L'/');
    if (slash != std::wstring::npos) {
        // An address whose last segment names no file (no ".") has no face to fetch.
        const std::wstring file =
            address.find(L'.', slash + 1) == std::wstring::npos ? std::wstring() : face_file_of(address);
        if (!file.empty() && !file_exists(file)) {
            post_download(0, id ? id : L"", url, file);
        } else if (!file.empty()) {
            if (is_readable_picture(file)) {
                copy_into(out, file);
                return;
            }
            QEL_LOG_INFO(L"common_data_mgr_impl::get_user_face_file: face exist, but unvalid, file[%ls]",
                         file.c_str());
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(file), ignored);
        }
    }
    if (kind == 2)
        copy_into(out, kUserFaceSecond);
    else if (kind >= -1 && kind <= 3)
        copy_into(out, kUserFaceDefault);
}

void common_data_mgr_impl::get_user_face_path(const wchar_t* id, const wchar_t* url, int32_t kind,
                                              qel::kx::istr** out) {
    wchar_t buffer[kFaceBuffer] = {};
    get_user_face_file(id, url, kind, buffer);
    if (!out) return;
    auto* made = new qel::kx::str_impl;
    made->assign(buffer);
    *out = made;
}

void common_data_mgr_impl::get_group_face_file(int32_t tribe_id, const wchar_t* url, wchar_t* out) {
    if (!out) return;
    copy_into(out, host_folders().tribe_picture);
    if (!url || !*url) return;
    const std::wstring address = url;
    std::size_t cut = address.rfind(L'/');
    if (cut == std::wstring::npos) cut = address.rfind(L'\\');
    if (cut == std::wstring::npos) return;
    const std::wstring file = face_file_of(address);
    if (file.empty()) return;
    if (file_exists(file))
        copy_into(out, file);
    else
        post_download(1, std::to_wstring(tribe_id), url, file);
}

}  // namespace statebank
