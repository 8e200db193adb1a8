#pragma once

#include <json/value.h>
#include <memory>
#include <string>

// Whether the separately installed virtual printer is there, and which of its installers fits.
namespace webapi {

// The version code a Windows program would read: this system answers as a current workstation
// (at least 208, "Vista or later").
int GetOsVersionCode();

// The registry entries this library reads and writes, in winport's per-user store.
class CRegEdit {
public:
    // "UninstallString" under `key`, empty when missing or of 256 characters or more.
    static std::wstring ReadUninstallString(const std::wstring& key);
};

// The virtual printer's product facts, settings of the deployment: its printer queue name, its
// base name (older systems) and its installer's product code.
struct PrinterSettings {
    std::wstring queue_name;
    std::wstring base_name;
    std::wstring product_code;

    // Section [VirtualPrinter] of data/webapi.ini in the application root (the parent of the
    // program folder): QueueName, BaseName, ProductCode.
    static PrinterSettings Read();
};

// What the check asks of the machine; tests give their own answers.
class PrinterPlatform {
public:
    virtual ~PrinterPlatform() = default;
    virtual bool IsWow64() = 0;
    virtual int OsVersionCode() = 0;
    virtual bool IsPrinterInstalled(const std::wstring& name) = 0;
    virtual std::wstring ReadUninstallString(const std::wstring& key) = 0;
};

// This machine: 64-bit builds count as the 64-bit case, the queue is sought among the CUPS
// destinations, the uninstall entries in the registry store.
std::unique_ptr<PrinterPlatform> MakeSystemPrinterPlatform();

// The check behind WebAPI_CheckVirtualPrinter once task data is held: `platform_code` gets 1
// (64-bit), 2 (32-bit) or 3 (older system). WEBAPI_OK, WEBAPI_NOT_INSTALLED or WEBAPI_BAD_TASK_DATA.
int CheckVirtualPrinter(const Json::Value& task_data, int& platform_code, PrinterPlatform& platform,
                        const PrinterSettings& settings);

}  // namespace webapi
