// Configuration the client asks the server for: service addresses before and after login,
// per-enterprise addresses, the industry catalogue and the latest client version.

include "shared.thrift"

namespace cpp pro.ferlo.sys.cross.client.config.service

struct ConfigInfo {
  1: required string sid,
  2: required string urlType,
  3: optional string url,
  4: optional string remark
}

struct EnterConfigInfo {
  1: required i32 enterId,
  2: required string urlType,
  3: optional string url
}

struct IndustryInfo {
  1: required i32 id,
  2: required string name,
  3: required string code,
  4: optional i32 parentId
}

struct IndustryDept {
  1: required string deptId,
  2: required string deptName,
  3: optional string parentId,
  4: optional i32 sortNo
}

struct IndustryDuty {
  1: required i32 dutyId,
  2: required string name,
  3: optional i32 powerWeigth
}

struct VersionInfo {
  1: required string sid,
  2: required i32 deviceType = -1,
  3: optional string latestVersion,
  4: optional string minimumVersion,
  5: optional i16 updateMode,
  6: optional string updateContent
}

struct ConfigResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional ConfigInfo config,
  4: optional i32 version
}

struct ConfigsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<ConfigInfo> configs,
  4: optional i32 version
}

struct EnterConfigsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EnterConfigInfo> configs
}

struct IndustrysResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<IndustryInfo> industrys
}

struct IndustryDeptsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<IndustryDept> industryDepts
}

struct IndustryDutysResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<IndustryDuty> industryDutys
}

struct VersionResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional VersionInfo result
}

// Reached as "ZedorAveruvConfigService"; that name is not among the shared constants.
service ConfigService extends shared.SharedService {
  ConfigsResult getConfigsNoLogin(1: string clientInfo, 2: i32 currentVersion),
  ConfigsResult getConfigs(1: i32 currentVersion),
  ConfigResult getConfig(1: string urlType, 2: i32 currentVersion),
  EnterConfigsResult getEnterConfigs(1: list<i32> enterIds),
  IndustrysResult getIndustrys(),
  IndustryDeptsResult getIndustryDepts(1: i32 industryId),
  IndustryDutysResult getIndustryDutys(1: i32 industryId),
  VersionResult getLatestVersion(1: string sid, 2: i16 deviceType, 3: string version)
}
