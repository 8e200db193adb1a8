#include "rpc_replies.h"

#include <exception>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "parlo_net/pack_crypt.h"
#include "rpc/AuthenticationService.h"
#include "rpc/ConfigService.h"
#include "rpc/EnterService.h"
#include "rpc/FriendService.h"
#include "rpc/GroupService.h"
#include "rpc/NotificationService.h"
#include "rpc/UserService.h"
#include "rpc/reply_reading.h"
#include "session_cipher.h"

namespace sdk_fuzz {
namespace {

namespace auth = pro::ferlo::aas::cross::client::authentication::service;
namespace config = pro::ferlo::sys::cross::client::config::service;
namespace enter = pro::ferlo::vod::cross::client::enter::service;
namespace friends = pro::ferlo::vod::cross::client::friends::service;
namespace group = pro::ferlo::vod::cross::client::group::service;
namespace notice = pro::ferlo::nq::cross::client::notification::service;
namespace user = pro::ferlo::vod::cross::client::user::service;

constexpr size_t short_header = 11;

void write_big_endian(std::vector<unsigned char>& packet, size_t at, size_t value) {
    for (size_t i = 0; i < 4; ++i) packet[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The body deflated as the server deflates it, the header's two lengths made to match.
bool deflate_body(std::vector<unsigned char>& out, const unsigned char* in, uint32_t length) {
    uLongf size = compressBound(length);
    out.resize(size);
    if (compress2(out.data(), &size, in, length, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    out.resize(size);
    return true;
}

// The RPC packet as the server sends it: with its body deflated when its header asks for it and
// the input's flag lets the harness deflate it, then encrypted under the session's key when its
// header asks for AES and the input's flag lets the harness encrypt it.
std::vector<unsigned char> as_server_sends(const uint8_t* data, size_t size, bool deflate, bool encrypt) {
    std::vector<unsigned char> packet(data, data + size);
    const size_t header_length = packet.empty() ? 0 : packet[0];
    if (header_length < short_header || header_length >= packet.size()) return packet;
    const size_t body_at = 1 + header_length;
    if (deflate && packet[3] == 0) {
        const size_t plain_length = packet.size() - body_at;
        replace_body(packet, body_at, deflate_body);
        write_big_endian(packet, 4, plain_length);
        write_big_endian(packet, 8, packet.size() - body_at);
    }
    if (encrypt && packet[1] == 0) replace_body(packet, body_at, parlo::thrift::Encryption);
    return packet;
}

template <class Result, class Record>
void read_reply_of(const parlo::rpc::OpenedReply& reply) {
    Record record;
    Result result;
    result.success = &record;
    parlo::rpc::read_result(reply, result);
}

using ResultReader = void (*)(const parlo::rpc::OpenedReply&);

// The results of methods whose replies carry lists, trees and the sync lists (version records,
// member and contact lists); the first four keep the places older seeds picked them by.
constexpr ResultReader result_readers[] = {
    read_reply_of<enter::EnterService_getDepartmentInfo_presult, enter::DepartmentInfoResult>,
    read_reply_of<enter::EnterService_getDepartmentInfos_presult, enter::DepartmentInfosResult>,
    read_reply_of<enter::EnterService_getUserEnters_presult, enter::UserEntersResult>,
    read_reply_of<enter::EnterService_searchEnter_presult, enter::SearchEnterResult>,
    read_reply_of<enter::EnterService_syncEnterVersionRecords_presult, enter::EnterVersionRecordsResult>,
    read_reply_of<enter::EnterService_getDepartmentInfoTree_presult, enter::DepartmentInfoTreeResult>,
    read_reply_of<enter::EnterService_getEnterUserInfos_presult, enter::EnterUserInfosResult>,
    read_reply_of<enter::EnterService_getDeptMembers_presult, enter::DeptMemberInfosResult>,
    read_reply_of<enter::EnterService_getEnterVersions_presult, enter::EnterVersionsResult>,
    read_reply_of<enter::EnterService_getEnterInfo_presult, enter::EnterInfoResult>,
    read_reply_of<group::GroupService_syncGroupVersionRecords_presult, group::GroupVersionRecordsResult>,
    read_reply_of<group::GroupService_getUserGroups_presult, group::UserGroupsResult>,
    read_reply_of<group::GroupService_getGroupMembers_presult, group::GroupMembersResult>,
    read_reply_of<group::GroupService_getGroupsMembers_presult, group::GroupsMembersResult>,
    read_reply_of<group::GroupService_getGroupInfo_presult, group::GetGroupInfoResult>,
    read_reply_of<group::GroupService_getGroupInfos_presult, group::GroupInfosByUserNumberAndGroupNumbersResult>,
    read_reply_of<user::UserService_getSyncLatestVersions_presult, user::SyncVersionResult>,
    read_reply_of<user::UserService_getVersionRecords_presult, user::VersionRecordsResult>,
    read_reply_of<user::UserService_getUserInfo_presult, user::UserInfoResult>,
    read_reply_of<user::UserService_getPublicInfos_presult, user::PublicInfosResult>,
    read_reply_of<user::UserService_getUserInfos_presult, user::UserInfosResult>,
    read_reply_of<friends::FriendService_getFriends_presult, friends::FriendsResult>,
    read_reply_of<config::ConfigService_getConfigs_presult, config::ConfigsResult>,
    read_reply_of<config::ConfigService_getLatestVersion_presult, config::VersionResult>,
    read_reply_of<notice::NotificationService_getBizTypes_presult, notice::BizTypesResult>,
    read_reply_of<notice::NotificationService_getBizGroups_presult, notice::BizGroupsResult>,
    read_reply_of<notice::NotificationService_getEventTemplates_presult, notice::EventTemplatesResult>,
    read_reply_of<notice::NotificationService_getBizTemplates_presult, notice::BizTemplatesResult>,
    read_reply_of<notice::NotificationService_getNotifications_presult, notice::NotificationsResult>,
    read_reply_of<auth::AuthenticationService_loginWithAccountPwd_presult, auth::LoginResult>,
    read_reply_of<auth::AuthenticationService_getOnlineDevices_presult, auth::OnlineDevicesResult>,
};

}  // namespace

// As a service call reads its reply: the packet opened, then the message within the reply's
// bounds, and for a reply the result of the picked method.
void read_rpc_reply(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool encrypt = data[0] & 1;
    const bool deflate = data[0] & 0x80;
    const ResultReader read = result_readers[((data[0] >> 1) & 0x3f) % std::size(result_readers)];
    const std::vector<unsigned char> packet = as_server_sends(data + 1, size - 1, deflate, encrypt);
    if (packet.empty()) return;
    try {
        std::vector<unsigned char> message;
        if (!parlo::thrift::PackCrypt::DecodeBuffer(message, packet.data(), uint32_t(packet.size()))) return;
        const parlo::rpc::OpenedReply reply = parlo::rpc::open_reply(
            std::string_view(reinterpret_cast<const char*>(message.data()), message.size()),
            parlo::rpc::kReplyLimits);
        if (reply.kind == parlo::rpc::OpenedReply::Kind::result) read(reply);
    } catch (const std::exception&) {
        // A reply that cannot be read fails its call; the next one is read afresh.
    }
}

}  // namespace sdk_fuzz
