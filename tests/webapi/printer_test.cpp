#include <gtest/gtest.h>
#include <json/value.h>
#include <map>
#include <set>

#include "temp_folder.h"
#include "virtual_printer.h"
#include "webapi/result_codes.h"
#include "winport/registry.h"

namespace {

struct FakePlatform final : webapi::PrinterPlatform {
    bool wow64 = true;
    int os_code = 216;
    std::set<std::wstring> printers;
    std::map<std::wstring, std::wstring> uninstall;
    std::vector<std::wstring> printers_asked;

    bool IsWow64() override { return wow64; }
    int OsVersionCode() override { return os_code; }
    bool IsPrinterInstalled(const std::wstring& name) override {
        printers_asked.push_back(name);
        return printers.count(name) != 0;
    }
    std::wstring ReadUninstallString(const std::wstring& key) override {
        const auto found = uninstall.find(key);
        return found == uninstall.end() ? std::wstring() : found->second;
    }
};

const webapi::PrinterSettings kSettings{L"Test Printer 2.1", L"Test Printer",
                                        L"{0A1B2C3D-0000-1111-2222-333344445555}"};
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

Json::Value task_with_printer() {
    Json::Value task;
    task["J04"]["Url"] = "http://example.invalid/setup";
    return task;
}

TEST(WebApiPrinter, PlatformCodeAndResultByMachine) {
    struct Case {
        const char* name;
        bool wow64;
        int os_code;
        bool queue;
        bool base;
        const wchar_t* uninstall_key;  // null: no entry
        int platform;
        int result;
    };
    const Case cases[] = {
        {"64-bit, queue and product entry", true, 216, true, false, L"{0A1B2C3D-0000-1111-2222-333344445555}",
         1, 1},
        {"64-bit, queue and _is1 entry", true, 216, true, false, L"Test Printer 2.1_is1", 1, 1},
        {"32-bit, queue without entry", false, 210, true, false, nullptr, 2, 100},
        {"64-bit, no queue", true, 216, false, false, L"Test Printer 2.1_is1", 1, 100},
        {"old 32-bit without printer", false, 203, false, false, nullptr, 3, 100},
        {"old 32-bit with the base name", false, 203, false, true, nullptr, 3, 1},
        {"old 64-bit: no look-up", true, 203, false, false, nullptr, 3, 1},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.wow64 = c.wow64;
        platform.os_code = c.os_code;
        if (c.queue) platform.printers.insert(kSettings.queue_name);
        if (c.base) platform.printers.insert(kSettings.base_name);
        if (c.uninstall_key) platform.uninstall[kUninstall + c.uninstall_key] = L"C:/printer/unins000.exe";
        int code = -1;
        EXPECT_EQ(webapi::CheckVirtualPrinter(task_with_printer(), code, platform, kSettings), c.result)
            << c.name;
        EXPECT_EQ(code, c.platform) << c.name;
    }
}

TEST(WebApiPrinter, AnEmptyOrMissingPrinterMemberIsBadTaskData) {
    FakePlatform platform;
    platform.printers.insert(kSettings.queue_name);
    for (const Json::Value& task : {Json::Value(Json::objectValue), [] {
                                        Json::Value empty;
                                        empty["J04"] = Json::Value(Json::objectValue);
                                        return empty;
                                    }()}) {
        int code = -1;
        EXPECT_EQ(webapi::CheckVirtualPrinter(task, code, platform, kSettings), webapi::WEBAPI_BAD_TASK_DATA);
        EXPECT_EQ(code, 0);
    }
    EXPECT_TRUE(platform.printers_asked.empty());
}

TEST(WebApiPrinter, ThisSystemAnswersAsACurrentWorkstation) {
    EXPECT_GE(webapi::GetOsVersionCode(), 208);
}

TEST(WebApiPrinter, UninstallStringsComeFromTheRegistryStoreUpToTheirLimit) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    ASSERT_TRUE(root);
    const struct {
        const wchar_t* key;
        std::wstring value;
        std::wstring read;
    } cases[] = {
        {L"Uninstall\\Fits", std::wstring(255, L'u'), std::wstring(255, L'u')},
        {L"Uninstall\\TooLong", std::wstring(256, L'u'), L""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(root->create_subkey(c.key)->set_string(L"UninstallString", c.value));
        EXPECT_EQ(webapi::CRegEdit::ReadUninstallString(c.key), c.read);
    }
    EXPECT_EQ(webapi::CRegEdit::ReadUninstallString(L"Uninstall\\Missing"), L"");
}

}  // namespace
