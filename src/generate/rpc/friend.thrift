// Friends: the friend list, friend applications, friend groups and friend search.

include "shared.thrift"
include "user.thrift"

namespace cpp pro.ferlo.vod.cross.client.friends.service

struct FriendInfo {
  1: required i32 friendNumber,
  2: optional string mobile,
  3: required string nickName,
  4: optional string personalSignature,
  5: optional shared.Sex sex = shared.Sex.SEX_UNKNOWN,
  6: optional string avatar,
  7: optional i32 fgroupId,
  8: optional string friendAlias,
  9: required shared.FriendState state = shared.FriendState.FRIEND_STATE_NORMAL,
  10: optional string homeTelephone,
  11: optional string email,
  12: optional string birthday,
  99: optional string extend
}

struct FriendGroup {
  1: required i32 groupId,
  2: required string groupName,
  3: required i32 userNumber,
  4: required i32 sortNo,
  5: required shared.FriendType type = shared.FriendType.FRIEND_TYPE_CUSTOM,
  99: optional string extend
}

// Search parameters: none yet, so it travels as an empty record.
struct UserSearchParam {
}

struct FriendsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 version = -1,
  4: optional list<FriendInfo> result
}

struct SearchFriendResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<user.UserPublicInfo> result
}

struct AddFriendGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional i32 friendGroupId
}

struct ApplyFriendResult {
  1: required i32 resultcode,
  2: required string resultmsg
}

// Yes/no arguments isUnFriend and foreverRefuse are i16 carrying 1 or 0.
service FriendService extends shared.SharedService {
  FriendsResult getFriends(),
  FriendsResult getUserFriends(1: list<i32> friendNumbers),
  ApplyFriendResult applyForFriend(1: i32 friendNumber, 2: string applicationContent,
      3: i32 friendGroupId),
  shared.Result acceptUserApplyFriend(1: string applyCode, 2: i32 friendNumber,
      3: i32 friendGroupId),
  shared.Result refuseUserApplyFriend(1: string applyCode, 2: i32 friendNumber,
      3: i16 foreverRefuse, 4: string refuseContent),
  shared.Result isFriend(1: i32 friendNumber),
  shared.Result removeFriend(1: i32 friendNumber, 2: i16 isUnFriend),
  shared.Result editFriendAlias(1: i32 friendNumber, 2: string friendAlias),
  SearchFriendResult searchFriend(1: string searchKey),
  SearchFriendResult advancedSearchFriend(1: string searchKey, 2: UserSearchParam searchParam),
  AddFriendGroupResult addFriendGroup(1: string friendGroupName),
  shared.Result editFriendGroup(1: i32 friendGroupId, 2: string friendGroupName),
  shared.Result removeFriendGroup(1: i32 friendGroupId),
  shared.Result sortFriendGroup(1: list<FriendGroup> friendGroups),
  shared.Result transferFriendToGroup(1: i32 friendGroupId, 2: i32 friendNumber),
  shared.Result getUnFriends()
}
