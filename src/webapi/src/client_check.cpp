#include "client_check.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "crypto_helpers.h"
#include "framework/text.h"
#include "web_log.h"
#include "webapi/result_codes.h"
#include "winport/CFileVersionInfo.h"
#include "winport/registry.h"

namespace webapi {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

constexpr size_t kInstallPathChars = 260;

std::vector<std::string> split_dots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end = text.find('.');; end = text.find('.', start)) {
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Four parts, or 4.1.1.1 for any other count.
std::vector<std::string> four_parts(const std::string& text, bool& replaced) {
    std::vector<std::string> parts = split_dots(text);
    if (parts.size() == 4) return parts;
    replaced = true;
    return {"4", "1", "1", "1"};
}

// A part's number as atol reads it (leading blanks, a sign, digits), saturated instead of wrapped.
long long part_value(const std::string& part) {
    return std::strtoll(part.c_str(), nullptr, 10);
}

// The first three parts, compared part by part.
std::array<long long, 3> head_of(const std::vector<std::string>& parts) {
    return {part_value(parts[0]), part_value(parts[1]), part_value(parts[2])};
}

bool text_member(const Json::Value& object, const char* name, std::string& out) {
    if (!object.isObject() || !object[name].isString()) return false;
    out = object[name].asString();
    return true;
}

}  // namespace

bool HasMembers(const Json::Value& value) {
    return value.isObject() && !value.empty();
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool GetClientPath(const std::string& company, const std::string& product, const std::string& exe,
                   std::wstring& path) {
    if (!IsPlainName(company) || !IsPlainName(product) || !IsPlainName(exe)) return false;
    const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    const auto key =
        root ? root->open_subkey(L"SOFTWARE\\" + utf8_to_wide(company) + L"\\" + utf8_to_wide(product))
             : std::nullopt;
    const auto install = key ? key->get_string(L"Install Path") : std::nullopt;
    if (!install || install->empty() || install->size() >= kInstallPathChars) return false;
    std::wstring folder = *install;
    for (wchar_t& c : folder) {
        if (c == L'\\') c = L'/';
    }
    std::filesystem::path base = std::filesystem::path(folder).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();
    const std::filesystem::path file = (base / exe).lexically_normal();
    // The file must lie directly in the install path.
    if (file.parent_path() != base) return false;
    path = utf8_to_wide(file.string());
    return true;
}

bool GetInstalledVersion(const std::string& company, const std::string& product, const std::string& exe,
                         std::wstring& version) {
    std::wstring path;
    std::error_code error;
    if (!GetClientPath(company, product, exe, path) ||
        !std::filesystem::is_regular_file(wide_to_utf8(path), error))
        return false;
    version = version::CFileVersionInfo(path.c_str()).get_product_version();
    return true;
}

int CompareClientVersion(const std::string& installed, const std::string& version,
                         const std::string& min_version) {
    if (installed.empty()) return 2;
    if (installed == version) return 3;
    bool replaced = false;
    const auto local = four_parts(installed, replaced);
    const auto server = four_parts(version, replaced);
    bool ignored = false;
    const auto minimum = four_parts(min_version, ignored);
    if (replaced) {
        WEBAPI_LOG_DEBUG(L"ProcInstallTF : Server Version : %s Local Version : %s Full Setup Version: %s",
                         version.c_str(), installed.c_str(), min_version.c_str());
    }
    const auto local_head = head_of(local);
    if (head_of(minimum) > local_head || head_of(server) > local_head) return 2;
    const long long local_build = part_value(local[3]);
    const long long server_build = part_value(server[3]);
    if (part_value(minimum[3]) > local_build) return 2;
    if (server_build == local_build) return 3;
    if (server[3].size() != local[3].size()) return 2;
    return server_build > local_build ? 1 : 2;
}

int CheckClientVersion(const Json::Value& j02) {
    std::string company, product, exe, version, min_version;
    if (!text_member(j02, "Company", company) || !text_member(j02, "Product", product) ||
        !text_member(j02, "Exe", exe) || !text_member(j02, "Version", version) ||
        !text_member(j02, "Min_Version", min_version))
        return 0;
    std::wstring installed;
    if (!GetInstalledVersion(company, product, exe, installed)) return 2;
    return CompareClientVersion(wide_to_utf8(installed), version, min_version);
}

int CheckClient(const Json::Value& task_data, int& state) {
    state = 0;
    const Json::Value& j02 = task_data.isObject() ? task_data["J02"] : Json::Value::nullSingleton();
    if (!HasMembers(j02)) return WEBAPI_BAD_TASK_DATA;
    state = CheckClientVersion(j02);
    if (state == 0) return WEBAPI_BAD_TASK_DATA;
    if (state == 2 && j02["ManualSetup"].isNumeric() && j02["ManualSetup"].asInt() == 1) {
        state = 4;
        return WEBAPI_OK;
    }
    return state == 3 ? WEBAPI_OK : WEBAPI_NOT_INSTALLED;
}

namespace {

// The "CheckPassword" rule when it asks for a password: its digest.
const Json::Value* required_digest(const Json::Value& j09) {
    const Json::Value& rule = j09["CheckPassword"];
    if (!rule.isObject() || !rule["Check"].isNumeric() || rule["Check"].asInt() <= 0 ||
        !rule["Password"].isString())
        return nullptr;
    return &rule["Password"];
}

}  // namespace

int CheckPassword(const Json::Value& task_data) {
    const Json::Value& j09 = task_data.isObject() ? task_data["J09"] : Json::Value::nullSingleton();
    if (!HasMembers(j09)) return WEBAPI_BAD_TASK_DATA;
    return required_digest(j09) ? WEBAPI_PASSWORD_REQUIRED : WEBAPI_OK;
}

bool IsWrongPassword(const Json::Value& j09, const wchar_t* password) {
    const Json::Value* digest = required_digest(j09);
    if (!digest) return false;
    const std::string bytes = wide_to_utf8(password ? password : L"");
    const std::string given =
        Brindel::Cryption::MD5Str::Digest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return strcasecmp(given.c_str(), digest->asCString()) != 0;
}

}  // namespace webapi
