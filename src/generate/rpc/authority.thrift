// The authority a page-bridge token is granted.

include "shared.thrift"

namespace cpp pro.ferlo.aas.cross.client.authority.service

struct OpenJssdkResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: required i32 userNumber,
  4: required i32 enterpriseId,
  5: required string clientId,
  6: required string jssdkToken,
  7: required i64 createTime,
  8: required i64 expirationTime,
  9: optional list<string> nameList
}

service AuthorityService extends shared.SharedService {
  OpenJssdkResult getOpenJssdkAuthorityByToken(1: string openJssdkToken)
}
