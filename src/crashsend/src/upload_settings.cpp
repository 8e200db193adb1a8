/*
 * Reads the upload settings afresh at each call, first from the crash settings file and then, for
 * the address alone, from the installed service key.
 */
#include "crashsend/upload_settings.h"

#include <winport/private_temp.h>
#include <winport/profile.h>
#include <winport/service_keys.h>
#include <winport/utf8.h>

namespace crashsend {
namespace {

// A profile read takes a buffer size; this one cuts no URL anyone could use.
constexpr std::size_t no_cut = 65536;

}  // namespace

std::wstring crash_settings_file() {
    const std::wstring folder = winport::private_temp_folder();
    return folder.empty() ? L"" : folder + L"qel_crash_conf.tmp";
}

UploadSettings read_upload_settings() {
    UploadSettings settings;
    const std::wstring file = crash_settings_file();
    if (!file.empty()) {
        settings.base_url = winport::detail::to_utf8(
            winport::get_profile_string(L"crash", L"crashlog_upload", L"", file, no_cut));
        // Only the value 1 turns the trace on; without the file it stays off.
        settings.trace = winport::get_profile_int(L"crash", L"trace", 0, file) == 1;
    }
    // Also reached when the file exists but names no URL. If the key fails too, base_url stays
    // empty and upload() gives up.
    if (settings.base_url.empty()) {
        const winport::ServiceKey key = winport::service_key("crashlog_upload");
        if (key.ok()) settings.base_url = key.value;
    }
    return settings;
}

}  // namespace crashsend
