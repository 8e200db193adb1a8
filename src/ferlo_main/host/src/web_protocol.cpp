#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ferlo_host/host_chores.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "winport/autostart.h"
#include "winport/profile.h"

namespace ferlo {

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* entry_file = L"tolvapp.desktop";
constexpr const wchar_t* scheme_type = L"x-scheme-handler/tolvapp";

std::wstring env_or(const char* name, const std::wstring& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? qel::kx::utility::utf8_to_wide(value) : fallback;
}

std::wstring home() {
    return env_or("HOME", L"");
}

bool write_entry(const fs::path& file, const std::wstring& program) {
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=tolvappProtocol\n"
               "NoDisplay=true\n"
            << "Exec=" << qel::kx::utility::wide_to_utf8(winport::desktop_exec_argument(program)) << " %u\n"
            << "MimeType=" << qel::kx::utility::wide_to_utf8(scheme_type) << ";\n";
        if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    return !error;
}

}  // namespace

void regist_web_protocol(const std::wstring& program_folder) {
    QEL_TRACE_SCOPE(L"regist_web_protocol");
    const std::wstring data_home = env_or("XDG_DATA_HOME", home().empty() ? L"" : home() + L"/.local/share");
    const std::wstring config_home = env_or("XDG_CONFIG_HOME", home().empty() ? L"" : home() + L"/.config");
    if (data_home.empty() || config_home.empty()) {
        QEL_LOG_INFO(L"regist_web_protocol(): no home folder, the tolvapp links stay unregistered");
        return;
    }
    const fs::path applications = fs::path(qel::kx::utility::wide_to_utf8(data_home)) / "applications";
    const fs::path entry = applications / qel::kx::utility::wide_to_utf8(entry_file);
    std::error_code error;
    if (fs::exists(entry, error)) return;
    fs::create_directories(applications, error);
    if (error || !write_entry(entry, program_folder + L"tolv_ctrl")) {
        QEL_LOG_INFO(L"regist_web_protocol(): cannot write %ls",
                     qel::kx::utility::utf8_to_wide(entry.string()).c_str());
        return;
    }
    fs::create_directories(qel::kx::utility::wide_to_utf8(config_home), error);
    if (!winport::write_profile_string(L"Default Applications", scheme_type, entry_file,
                                       config_home + L"/mimeapps.list")) {
        QEL_LOG_INFO(L"regist_web_protocol(): cannot make tolvapp.desktop the default handler");
    }
}

void start_SENS_service() {
    QEL_TRACE_SCOPE(L"start_SENS_service");
}

}  // namespace ferlo
