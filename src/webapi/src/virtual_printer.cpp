/*
 * Decides whether the virtual printer is installed and reports a platform code. The check takes
 * its machine facts through the PrinterPlatform interface and its names from PrinterSettings, so
 * it runs the same against the real system or a substitute. The system implementation asks CUPS
 * for the queue and the registry store for the uninstall entry. On current systems both must be
 * found.
 */
#include "virtual_printer.h"

#include <cups/cups.h>

#include "framework/text.h"
#include "webapi/result_codes.h"
#include "winport/known_folders.h"
#include "winport/profile.h"
#include "winport/registry.h"

namespace webapi {
namespace {

constexpr int kVistaCode = 208;
constexpr int kCurrentWorkstationCode = 216;
constexpr size_t kUninstallStringChars = 256;
constexpr const wchar_t* kUninstallPrefix = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class SystemPrinterPlatform final : public PrinterPlatform {
public:
    // Settled by the pointer size of the build, not by a query to the machine.
    bool IsWow64() override { return sizeof(void*) == 8; }
    int OsVersionCode() override { return GetOsVersionCode(); }
    bool IsPrinterInstalled(const std::wstring& name) override {
        if (name.empty()) return false;
        cups_dest_t* dest =
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, qel::kx::utility::wide_to_utf8(name).c_str(), nullptr);
        if (!dest) return false;
        // The destination is a copy owned by the caller, so it is released once its existence is
        // known.
        cupsFreeDests(1, dest);
        return true;
    }
    std::wstring ReadUninstallString(const std::wstring& key) override {
        return CRegEdit::ReadUninstallString(key);
    }
};

}  // namespace

int GetOsVersionCode() {
    return kCurrentWorkstationCode;
}

std::wstring CRegEdit::ReadUninstallString(const std::wstring& key) {
    const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    const auto entry = root ? root->open_subkey(key) : std::nullopt;
    const auto value = entry ? entry->get_string(L"UninstallString") : std::nullopt;
    // The longest accepted string has 255 characters; longer ones count as missing, not as cut.
    if (!value || value->size() >= kUninstallStringChars) return {};
    return *value;
}

PrinterSettings PrinterSettings::Read() {
    std::wstring folder = winport::program_folder();
    // Joined without a separator, so the program folder has to end in a slash.
    const std::wstring file = folder + L"../data/webapi.ini";
    const auto read = [&file](const wchar_t* key) {
        return winport::get_profile_string(L"VirtualPrinter", key, L"", file, 260);
    };
    return PrinterSettings{read(L"QueueName"), read(L"BaseName"), read(L"ProductCode")};
}

std::unique_ptr<PrinterPlatform> MakeSystemPrinterPlatform() {
    return std::make_unique<SystemPrinterPlatform>();
}

int CheckVirtualPrinter(const Json::Value& task_data, int& platform_code, PrinterPlatform& platform,
                        const PrinterSettings& settings) {
    platform_code = 0;
    // The type is tested first because a lookup by name on a non-object is an error in JsonCpp. A
    // missing member reads as null, and null, {} and [] are all empty below.
    const Json::Value& printer = task_data.isObject() ? task_data["J04"] : Json::Value::nullSingleton();
    if (printer.empty()) return WEBAPI_BAD_TASK_DATA;
    const bool wow64 = platform.IsWow64();
    // The system platform reports 216 and so goes past this branch; a platform reporting less than
    // 208 enters it.
    if (platform.OsVersionCode() < kVistaCode) {
        platform_code = 3;
        if (wow64) return WEBAPI_OK;
        return platform.IsPrinterInstalled(settings.base_name) ? WEBAPI_OK : WEBAPI_NOT_INSTALLED;
    }
    platform_code = wow64 ? 1 : 2;
    if (!platform.IsPrinterInstalled(settings.queue_name)) return WEBAPI_NOT_INSTALLED;
    std::wstring uninstall = platform.ReadUninstallString(kUninstallPrefix + settings.product_code);
    // Tries a second key built from the queue name: a queue called "Q" is looked up as "Q_is1".
    if (uninstall.empty())
        uninstall = platform.ReadUninstallString(kUninstallPrefix + settings.queue_name + L"_is1");
    return uninstall.empty() ? WEBAPI_NOT_INSTALLED : WEBAPI_OK;
}

}  // namespace webapi
