#include "peers/loopback/presence_service.h"

#include <proto/ChangeStatusRequest.pb.h>
#include <proto/GetStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <set>

#include "peers/loopback/friend_sync_store.h"

namespace loopback {
namespace {

constexpr std::uint32_t kAccepted = 200;

// The bit offset of a device kind's status in a presence word; nothing for other kinds.
std::optional<std::uint32_t> shift_of(std::uint32_t device_type) {
    switch (device_type) {
        case 1:
            return 0;
        case 2:
            return 4;
        case 4:
            return 8;
        default:
            return std::nullopt;
    }
}

class Presence {
public:
    Presence(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
             std::shared_ptr<GroupStore> groups)
        : service_(service), store_(std::move(store)), groups_(std::move(groups)) {}

    void logged_in(const LcLogin& login) {
        for (const LcLogin& other : service_.logins())
            if (other.user_id == login.user_id && other.link != login.link &&
                other.device_type == login.device_type)
                kick_out(other, kSignedInElsewhere, "signed in on another device");
        tell(login.user_id, login.link);
        show_present_to(login);
    }

    void ended(const LcLogin& login) { tell(login.user_id, login.link); }

    std::optional<std::string> change_status(const LcRequest& request) {
        proto::ChangeStatusRequest asked;
        if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
        service_.set_link_status(request.link, static_cast<std::uint32_t>(asked.status()));
        tell(request.user_id, request.link);
        return base_response_message(kAccepted);
    }

    std::optional<std::string> query(const LcRequest& request) const {
        proto::GetStatusRequest asked;
        if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
        const auto logins = service_.logins();
        proto::GetStatusResponse reply;
        reply.mutable_base_response()->set_code(kAccepted);
        for (const std::uint32_t user : asked.user_ids()) {
            reply.add_status_list(user);
            reply.add_status_list(presence_word(logins, user));
        }
        return reply.SerializeAsString();
    }

    std::optional<std::string> own_devices(const LcRequest& request) const {
        proto::GetDevStatusResponse reply;
        reply.mutable_base_response()->set_code(kAccepted);
        for (const LcLogin& login : service_.logins()) {
            if (login.user_id != request.user_id) continue;
            proto::DevStatus& device = *reply.add_devices();
            device.set_dev_type(static_cast<proto::DeviceType>(login.device_type));
            device.set_dev_status(static_cast<proto::DeviceStatus>(login.status));
        }
        return reply.SerializeAsString();
    }

    // A client asks to sign its own devices of the named kinds out.
    std::optional<std::string> kick_request(const LcRequest& request) {
        proto::KickoutNotify asked;
        if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
        for (const LcLogin& other : service_.logins())
            if (other.user_id == request.user_id && other.link != request.link &&
                (other.device_type & asked.device_type()) != 0)
                kick_out(other, kKickedByOwnDevice, "signed out by another device");
        return base_response_message(kAccepted);
    }

private:
    void kick_out(const LcLogin& login, std::uint32_t code, const std::string& text) {
        proto::KickoutNotify notice;
        notice.set_code(code);
        notice.set_desc(text);
        notice.set_user_id(login.user_id);
        notice.set_device_type(login.device_type);
        notice.mutable_user()->set_id(login.user_id);
        notice.mutable_user()->set_device_type(static_cast<proto::DeviceType>(login.device_type));
        service_.push_to_link(login.link, proto::CID_KickoutNotify, notice);
        service_.close_link(login.link);
    }

    // The user, its friends and the members of its groups: who sees the user's presence, and
    // whose presence the user sees.
    std::set<std::uint32_t> audience_of(std::uint32_t user) const {
        std::set<std::uint32_t> audience{user};
        for (const std::uint32_t friend_number : friend_numbers_of(*store_, user))
            audience.insert(friend_number);
        for (const std::int32_t group : groups_->account_groups(static_cast<std::int32_t>(user)))
            if (const auto members = groups_->members(group))
                for (const auto& row : *members) audience.insert(static_cast<std::uint32_t>(row.userMember));
        return audience;
    }

    // A link that has just signed in learns who of those it sees is present already, in one
    // notice: their later changes reach it as they come, the state before its sign-in only so.
    void show_present_to(const LcLogin& login) {
        const auto logins = service_.logins();
        proto::UserStatusNotify notice;
        for (const std::uint32_t user : audience_of(login.user_id)) {
            const std::uint32_t word = presence_word(logins, user);
            if (user == login.user_id || word == 0) continue;
            notice.add_status_list(user);
            notice.add_status_list(word);
        }
        if (notice.status_list_size() != 0) service_.push_to_link(login.link, proto::CID_UserStatusNotify, notice);
    }

    // The user's presence to everybody who sees it and is signed in, the user's own other links
    // too; not to the link whose change it is.
    void tell(std::uint32_t user, std::uint64_t changed_link) {
        const std::set<std::uint32_t> audience = audience_of(user);
        const auto logins = service_.logins();
        proto::UserStatusNotify notice;
        notice.add_status_list(user);
        notice.add_status_list(presence_word(logins, user));
        for (const LcLogin& login : logins)
            if (login.link != changed_link && audience.count(login.user_id))
                service_.push_to_link(login.link, proto::CID_UserStatusNotify, notice);
    }

    LongConnectionService& service_;
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<GroupStore> groups_;
};

}  // namespace

std::uint32_t presence_word(const std::vector<LcLogin>& logins, std::uint32_t user) {
    std::uint32_t word = 0;
    for (const LcLogin& login : logins)
        if (const auto shift = shift_of(login.device_type); login.user_id == user && shift)
            word = (word & ~(0xFu << *shift)) | ((login.status & 0xFu) << *shift);
    return word;
}

void install_presence_service(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                              std::shared_ptr<GroupStore> groups) {
    auto presence = std::make_shared<Presence>(service, std::move(store), std::move(groups));
    service.set_login_observer([presence](const LcLogin& login) { presence->logged_in(login); });
    service.set_link_end_observer([presence](const LcLogin& login) { presence->ended(login); });
    service.on_request(proto::CID_ChangeStatus,
                       [presence](const LcRequest& request) { return presence->change_status(request); });
    service.on_request(proto::CID_GetUserStatus,
                       [presence](const LcRequest& request) { return presence->query(request); });
    service.on_request(proto::CID_GetDevStatus,
                       [presence](const LcRequest& request) { return presence->own_devices(request); });
    service.on_request(proto::CID_KickoutNotify,
                       [presence](const LcRequest& request) { return presence->kick_request(request); });
}

}  // namespace loopback
