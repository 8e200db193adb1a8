#pragma once

#include <json/value.h>
#include <string>

// The installed web meeting client (named by the task data's "J02"/"J09": company, product,
// executable) and the meeting password.
namespace webapi {

// A name the server may give for a registry key part or a file: not empty, no "/" or "\", not
// "." or "..", no control character. The server's data must not steer the look-up elsewhere.
bool IsPlainName(const std::string& name);

// "Install Path" of "SOFTWARE\<company>\<product>" in the registry store, and in it the file
// <exe>. False when a name is not plain, the value is missing or of 260 characters or more, or
// the file would lie outside the install path.
bool GetClientPath(const std::string& company, const std::string& product, const std::string& exe,
                   std::wstring& path);

// True when the client's file exists; `version` is its "ProductVersion", empty when it has none.
bool GetInstalledVersion(const std::string& company, const std::string& product, const std::string& exe,
                         std::wstring& version);

// The comparison of an installed version with the server's: 1 a newer build is offered, 2 install
// (missing, older, or another build), 3 current.
int CompareClientVersion(const std::string& installed, const std::string& version,
                         const std::string& min_version);

// 0 when a text member of "J02" is missing, else CompareClientVersion with the installed client.
int CheckClientVersion(const Json::Value& j02);

// WebAPI_CheckClient's work once task data is held.
int CheckClient(const Json::Value& task_data, int& state);
// WebAPI_CheckPassword's work once task data is held.
int CheckPassword(const Json::Value& task_data);
// The password rule of "J09" is complete and `password` does not give its digest: true.
bool IsWrongPassword(const Json::Value& j09, const wchar_t* password);

// A non-empty object member.
bool HasMembers(const Json::Value& value);

}  // namespace webapi
