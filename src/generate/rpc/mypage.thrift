// The applications of the user's page, in groups. Unlike the other services it has no shared
// base: its processor answers unknown method names itself.

namespace cpp pro.ferlo.operation.cross.server.basic.service

struct MyApp {
  1: required i32 appId,
  2: required string appName,
  3: required string appLogoUrl,
  4: required string appAccessUrl,
  5: required i32 appSort,
  6: required i32 createTime
}

struct MyGroupApp {
  1: required i32 sectionalizationId,
  2: required i32 sectionalizationSort,
  3: required list<MyApp> myApps,
  4: required i32 createTime
}

struct GroupAppResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<MyGroupApp> myGroupApps
}

service MyPageService {
  GroupAppResult getGroupAppList(1: string sid)
}
