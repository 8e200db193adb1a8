#include "rpc_replies.h"

#include <exception>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "parlo_clients/authentication.h"
#include "parlo_clients/authority.h"
#include "parlo_clients/config.h"
#include "parlo_clients/enter_changes.h"
#include "parlo_clients/enter_department_commands.h"
#include "parlo_clients/enter_info_reads.h"
#include "parlo_clients/enter_lifecycle.h"
#include "parlo_clients/enter_member_reads.h"
#include "parlo_clients/friend_changes.h"
#include "parlo_clients/friend_requests.h"
#include "parlo_clients/get_enter_user_infos.h"
#include "parlo_clients/get_enter_version.h"
#include "parlo_clients/get_enter_versions.h"
#include "parlo_clients/get_enters_user_infos.h"
#include "parlo_clients/get_group_conversation_permission.h"
#include "parlo_clients/get_group_info.h"
#include "parlo_clients/get_group_infos.h"
#include "parlo_clients/get_group_members.h"
#include "parlo_clients/get_group_public_infos.h"
#include "parlo_clients/get_groups_members.h"
#include "parlo_clients/get_mutual_enterprise.h"
#include "parlo_clients/get_self_enter_user_info.h"
#include "parlo_clients/get_user_enters.h"
#include "parlo_clients/get_user_groups.h"
#include "parlo_clients/get_user_talk_status_group.h"
#include "parlo_clients/group_lifecycle.h"
#include "parlo_clients/group_membership.h"
#include "parlo_clients/my_page.h"
#include "parlo_clients/notification.h"
#include "parlo_clients/search_enter.h"
#include "parlo_clients/search_group.h"
#include "parlo_clients/sync_enter_version_records.h"
#include "parlo_clients/sync_group_version_records.h"
#include "parlo_clients/user_account_requests.h"
#include "parlo_clients/user_info_reads.h"
#include "parlo_core/utils.h"
#include "parlo_net/pack_crypt.h"
#include "rpc/AuthenticationService.h"
#include "rpc/EnterService.h"
#include "rpc/UserService.h"
#include "rpc/reply_reading.h"
#include "session_cipher.h"

namespace sdk_fuzz {
namespace {

namespace auth = pro::ferlo::aas::cross::client::authentication::service;
namespace enter = pro::ferlo::vod::cross::client::enter::service;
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

// The reply read into `reply`; whether it carried the method's result.
template <class Presult, class Reply>
bool read_reply(const parlo::rpc::OpenedReply& opened, Reply& reply) {
    Presult result;
    result.success = &reply;
    return parlo::rpc::read_result(opened, result);
}

// A reply read as its request class reads it and, when it carried the method's result, made into
// the caller's record as the class makes it (its text, then the row's payload conversion).
template <class Row>
void read_row(const parlo::rpc::OpenedReply& opened) {
    typename Row::Reply reply;
    if (!read_reply<typename Row::Presult>(opened, reply)) return;
    if constexpr (requires(typename Row::Record & record) { Row::fill(record, reply); }) {
        typename Row::Record record;
        record.resultmsg = parlo::common::Utils::toUnicode(reply.resultmsg);
        Row::fill(record, reply);
    }
}

// A reply read only: the version syncs read theirs beside the request rows, and the sign-in
// service's rows are left out, since their source brings the sign-in itself, which opens the
// user's databases through the storage manager (not built here: see CMakeLists.txt).
template <class Presult, class Reply>
void read_plain(const parlo::rpc::OpenedReply& opened) {
    Reply reply;
    read_reply<Presult>(opened, reply);
}

using ResultReader = void (*)(const parlo::rpc::OpenedReply&);

namespace rows {
namespace authentication = parlo::service::authentication::rows;
namespace authority = parlo::service::authority::rows;
namespace config = parlo::service::config::rows;
namespace enter = parlo::service::enter::rows;
namespace friends = parlo::service::friends::rows;
namespace group = parlo::service::group::rows;
namespace my_page = parlo::service::myPage::rows;
namespace notification = parlo::service::notification::rows;
namespace user = parlo::service::user::rows;
}  // namespace rows

// The methods whose replies carry records, lists and trees: the sync lists and version records,
// members, contacts, configuration and notice definitions, the sign-in's reply. Sixty-four, picked
// by six bits; the first four keep the places older seeds picked them by.
constexpr ResultReader result_readers[] = {
    read_row<rows::enter::GetDepartmentInfo>,
    read_row<rows::enter::GetDepartmentInfos>,
    read_row<rows::enter::GetUserEnters>,
    read_row<rows::enter::SearchEnter>,
    read_row<rows::enter::SyncEnterVersionRecords>,
    read_plain<enter::EnterService_getDepartmentInfoTree_presult, enter::DepartmentInfoTreeResult>,
    read_row<rows::enter::GetEnterVersions>,
    read_row<rows::enter::GetEnterVersion>,
    read_row<rows::group::SyncGroupVersionRecords>,
    read_row<rows::group::GetGroupMembers>,
    read_row<rows::group::GetGroupsMembers>,
    read_row<rows::group::GetGroupInfos>,
    read_row<rows::group::GetGroupPublicInfos>,
    read_plain<user::UserService_getSyncLatestVersions_presult, user::SyncVersionResult>,
    read_plain<user::UserService_getVersionRecords_presult, user::VersionRecordsResult>,
    read_row<rows::user::GetUserInfos>,
    read_row<rows::authentication::LoginWithAccountPwd>,
    read_plain<auth::AuthenticationService_getAuthorizedDevices_presult, auth::AuthorizedDevicesResult>,
    read_plain<auth::AuthenticationService_getOnlineDevices_presult, auth::OnlineDevicesResult>,
    read_row<rows::authority::GetOpenJssdkAuthorityByToken>,
    read_row<rows::config::GetConfig>,
    read_row<rows::config::GetConfigs>,
    read_row<rows::config::GetEnterConfigs>,
    read_row<rows::config::GetIndustrys>,
    read_row<rows::config::GetIndustryDepts>,
    read_row<rows::config::GetLatestVersion>,
    read_row<rows::enter::AddDepartment>,
    read_row<rows::enter::TransferDepartment>,
    read_row<rows::enter::GetEnterPublicInfo>,
    read_row<rows::enter::CreateEnter>,
    read_row<rows::enter::GetDeptMemberInfo>,
    read_row<rows::enter::GetDeptMemberInfos>,
    read_row<rows::enter::GetDeptMembers>,
    read_row<rows::enter::GetEnterUserInfos>,
    read_row<rows::enter::GetEntersUserInfos>,
    read_row<rows::enter::GetMutualEnterprise>,
    read_row<rows::enter::GetSelfEnterUserInfo>,
    read_row<rows::friends::AddFriendGroup>,
    read_row<rows::friends::GetFriends>,
    read_row<rows::friends::GetUserFriends>,
    read_row<rows::friends::SearchFriend>,
    read_row<rows::group::GetGroupConversationPermission>,
    read_row<rows::group::GetGroupInfo>,
    read_row<rows::group::GetUserGroups>,
    read_row<rows::group::GetUserTalkStatusGroup>,
    read_row<rows::group::AddGroup>,
    read_row<rows::group::InviteUsersJoinGroup>,
    read_row<rows::group::SearchGroup>,
    read_row<rows::my_page::GetGroupAppList>,
    read_row<rows::notification::GetBizGroup>,
    read_row<rows::notification::GetBizGroups>,
    read_row<rows::notification::GetBizType>,
    read_row<rows::notification::GetBizTypes>,
    read_row<rows::notification::GetBizTemplates>,
    read_row<rows::notification::GetEventTemplate>,
    read_row<rows::notification::GetEventTemplates>,
    read_row<rows::notification::GetGroupNoticeSetsResult>,
    read_row<rows::notification::GetNotifications>,
    read_row<rows::user::UserAuthentication>,
    read_row<rows::user::GetUserBindingInfo>,
    read_row<rows::user::GetUserBindingInfos>,
    read_row<rows::user::GetPublicInfo>,
    read_row<rows::user::GetPublicInfos>,
    read_row<rows::user::GetUserInfo>,
};
static_assert(std::size(result_readers) == 64);

}  // namespace

// As a service call reads its reply: the packet opened, then the message within the reply's
// bounds, and for a reply the result of the picked method, made into its record.
void read_rpc_reply(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool encrypt = data[0] & 1;
    const bool deflate = data[0] & 0x80;
    const ResultReader read = result_readers[(data[0] >> 1) & 0x3f];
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
