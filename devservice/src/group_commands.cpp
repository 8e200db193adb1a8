/*
 * Carries out the group commands against the group store and tells the people concerned. A command
 * is first admitted with its arguments as text, then changes the store, and a change that yields a
 * new version goes to the members through changes_. Invitations, applications and departures go
 * out separately through notify_, addressed to the invitee, the managers or the remaining members.
 * Both callbacks may be empty, and an empty notify_ also changes how invitations work. Who acts is
 * read from RpcService::caller, so these methods have to run inside a call.
 */
#include "group_commands.h"

#include <algorithm>

#include "json_text.h"
#include "peers/loopback/notification_service.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/user_profiles.h"

namespace loopback {
namespace {

std::string group_argument(std::int32_t group) {
    return argument("groupNumber", group);
}

// A new member's row carries the user's stored name, as a service's rows do: a client shows a
// member of any group but a plain one by the row's name alone.
group_rpc::GroupMember member_row(const ServiceStore& store, std::int32_t user,
                                  shared_rpc::GroupMemberIdentity::type role) {
    // Thrift setters are used for the optional fields because they also mark them as present; a
    // plain assignment would leave the identity out of the serialized row.
    group_rpc::GroupMember row;
    row.userMember = user;
    row.__set_memberIdentity(role);
    const std::string name = stored_nick_name(store, static_cast<std::uint32_t>(user));
    // A user without a stored name gets a row with the name unset, not one with an empty name.
    if (!name.empty()) row.__set_nickName(name);
    return row;
}

// New members of an invitation or an accepted request: ordinary members.
std::vector<group_rpc::GroupMember> ordinary_rows(const ServiceStore& store,
                                                  const std::vector<std::int32_t>& users) {
    std::vector<group_rpc::GroupMember> rows;
    for (const auto user : users)
        rows.push_back(
            member_row(store, user, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL));
    return rows;
}

// The card's fields `fields` (JSON members under the card's keys) changed.
auto info_modified(std::int32_t group, std::string fields) {
    // Owns its copy of the fields, since it runs after info_modified has returned. Each call
    // passes on a copy, so the notice can be used more than once.
    return [group, fields = std::move(fields)](std::int32_t version, std::vector<std::uint32_t> receivers) {
        return card_changed(group, version, fields, std::move(receivers));
    };
}

}  // namespace

// Returns the caller's number, or fills the reply with 401 and returns nothing, so callers just
// return on an empty result. The template is defined in this source file; a use from another one
// would need an explicit instantiation here.
template <class Reply>
std::optional<std::int32_t> GroupCommands::caller_of(Reply& reply) {
    const auto caller = RpcService::caller();
    if (!caller) {
        reply.resultcode = 401;
        reply.resultmsg = "no session";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*caller);
}

// Changes the card and tells the members. The edit and the notice both run before this returns,
// which is why callers can pass lambdas that capture their parameters by reference.
void GroupCommands::edit_card(shared_rpc::Result& reply, const char* method, std::int32_t group,
                              const std::string& args,
                              const std::function<void(group_rpc::GroupInfo&)>& edit, const Notice& notice) {
    std::optional<std::int32_t> version;
    // The version is carried out of the callable through the captured variable. It stays empty
    // when the callable isn't run or the group has no card, and then no notice goes out.
    command(reply, method, group, args, [&] { return (version = groups_->change_card(group, edit)).has_value(); });
    if (version) tell_members(group, *version, notice);
}

// The receivers are read after the change, so new members are included and removed ones are not.
// Commands that remove someone collect their receivers beforehand and call changes_ themselves. An
// empty notice, as set_reminder may pass, sends nothing.
void GroupCommands::tell_members(std::int32_t group, std::int32_t version, const Notice& notice) {
    if (changes_ && notice) changes_(notice(version, receivers_of(group)));
}

// An unknown group gives an empty list, so callers needn't check for the group first.
std::vector<std::uint32_t> GroupCommands::receivers_of(std::int32_t group) const {
    std::vector<std::uint32_t> receivers;
    for (const auto& row : groups_->members(group).value_or(std::vector<group_rpc::GroupMember>{}))
        receivers.push_back(static_cast<std::uint32_t>(row.userMember));
    return receivers;
}

// Returns true if the user was a member and is now removed, which is the callers' cue to send the
// leaving notice. For a known group the user isn't in, the reply stays as admitted and the result
// is false; for an unknown group the reply becomes not found.
bool GroupCommands::remove_member(shared_rpc::Result& reply, std::int32_t group, std::int32_t user) {
    // Both reads must come before remove_members: afterwards the removed user would be missing
    // from the receivers, and it could no longer be told whether the user had been a member.
    auto receivers = receivers_of(group);
    const bool was_member = groups_->member(group, user).has_value();
    const auto version = groups_->remove_members(group, {user});
    if (!version) {
        not_found(reply);
        return false;
    }
    if (was_member && changes_) changes_(member_removed(group, *version, user, std::move(receivers)));
    return was_member;
}

// Returns nothing for an unknown group and otherwise the group's version, so has_value() tells the
// commands whether the group exists and not whether anybody joined.
std::optional<std::int32_t> GroupCommands::add_members(std::int32_t group, const std::vector<std::int32_t>& users) {
    if (!groups_->card(group)) return std::nullopt;
    // A member asked again keeps the row (and the role) the member has.
    std::vector<std::int32_t> joining;
    // Skips present members and repeats: users 7, 7 and 9, with 9 already in the group, leave just
    // 7 to join.
    for (const auto user : users)
        if (!groups_->member(group, user) && std::find(joining.begin(), joining.end(), user) == joining.end())
            joining.push_back(user);
    // With nobody new the store isn't written, so the version doesn't move and the members hear
    // nothing.
    if (joining.empty()) return groups_->version(group);
    // The rows are written in one call, so the people who join together share one version; their
    // notices differ in the message id that push_group_changes adds.
    const auto version = groups_->put_members(group, ordinary_rows(*store_, joining));
    if (!version) return version;
    // One notice per new member, built from the row as stored and sent to the whole group, the new
    // members included. A row that is gone again by now is passed over.
    for (const auto user : joining)
        if (const auto row = groups_->member(group, user))
            tell_members(group, *version, [&](std::int32_t at, std::vector<std::uint32_t> receivers) {
                return member_added(group, at, *row, std::move(receivers));
            });
    return version;
}

// The counterpart of edit_card for one member's row. A missing group and a user who isn't in the
// group look the same here: change_member gives no version, and no notice goes out.
void GroupCommands::edit_member(shared_rpc::Result& reply, const char* method, std::int32_t group,
                                std::int32_t user, const std::string& args,
                                const std::function<void(group_rpc::GroupMember&)>& edit, const Notice& notice) {
    std::optional<std::int32_t> version;
    command(reply, method, group, args,
            [&] { return (version = groups_->change_member(group, user, edit)).has_value(); });
    if (version) tell_members(group, *version, notice);
}

// Sets the role whatever it was before, and announces it even if the member already had it,
// provided change_member returns a version.
void GroupCommands::set_identity(shared_rpc::Result& reply, const char* method, std::int32_t group,
                                 std::int32_t user, shared_rpc::GroupMemberIdentity::type identity) {
    edit_member(
        reply, method, group, user, arguments({group_argument(group), argument("reqUserNumber", user)}),
        [identity](auto& row) { row.__set_memberIdentity(identity); },
        [group, user, identity](std::int32_t version, std::vector<std::uint32_t> receivers) {
            return member_identity_changed(group, version, user, identity, std::move(receivers));
        });
}

void GroupCommands::set_reminder(shared_rpc::Result& reply, const char* method, std::int32_t group,
                                 shared_rpc::Reminder::type reminder) {
    // Stays empty without a caller: the card is still changed, but nobody is told. With a caller
    // the notice ignores the receivers it is handed and goes to the caller alone.
    Notice notice;
    if (const auto caller = RpcService::caller())
        notice = [group, user = static_cast<std::int32_t>(*caller), reminder](std::int32_t version,
                                                                             std::vector<std::uint32_t>) {
            return reminder_set_up(group, version, user, reminder);
        };
    edit_card(reply, method, group, group_argument(group), [reminder](auto& card) { card.__set_reminder(reminder); },
              notice);
}

// Settings belong to one user in one group, so a change raises no notice to the others. The order
// is admission, then the caller (401 without one), then the store, where a failed change is
// answered as not found.
void GroupCommands::edit_settings(shared_rpc::Result& reply, const char* method, std::int32_t group,
                                  const std::string& args,
                                  const std::function<void(GroupUserSettings&)>& edit) {
    if (!admit_group(reply, method, group, args)) return;
    if (const auto user = caller_of(reply))
        if (!groups_->change_settings(group, *user, edit)) not_found(reply);
}

// A command the store keeps nothing of: 200 for a stored group.
void GroupCommands::relay(shared_rpc::Result& reply, const char* method, std::int32_t group,
                          const std::string& args) {
    command(reply, method, group, args, [&] { return groups_->card(group).has_value(); });
}

// The caller owns the new group; the others named are ordinary members (the caller once).
void GroupCommands::addGroup(group_rpc::AddGroupResult& reply, const std::string& groupName, int16_t internal,
                             int32_t enterId, bool openInvitation, const std::string& avatar,
                             const std::vector<int32_t>& userNumbers) {
    // Admission comes before the check for a caller, so a call without a session still passes
    // through admit with its arguments before it gets the 401.
    if (!admit(*store_, reply, "addGroup",
               arguments({argument("groupName", groupName), argument("internal", internal),
                          argument("enterId", enterId), argument("openInvitation", openInvitation),
                          argument("avatar", avatar), argument("userNumbers", userNumbers)})))
        return;
    const auto owner = caller_of(reply);
    if (!owner) return;
    // The owner's row goes in first, so that the search below also skips the owner when
    // userNumbers names them. Owner 5 with users 5, 7 and 7 gives rows for 5 and 7, with 5 keeping
    // the owner's role.
    std::vector<group_rpc::GroupMember> rows{
        member_row(*store_, *owner, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER)};
    for (const auto user : userNumbers)
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return row.userMember == user; }))
            rows.push_back(
                member_row(*store_, user, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL));
    group_rpc::GroupInfo card;
    card.__set_name(groupName);
    card.__set_avatar(avatar);
    card.__set_userNumber(*owner);
    card.__set_enterId(enterId);
    // Counted from the rows after repeats are dropped, not from userNumbers: the example above
    // gives 2.
    card.__set_numbers(static_cast<std::int32_t>(rows.size()));
    // Every card names its type: one without reads as type -1, which a client lists nowhere.
    card.__set_groupType(internal != 0 ? shared_rpc::GroupType::GROUP_TYPE_INNER
                                       : shared_rpc::GroupType::GROUP_TYPE_NORMAL);
    card.__set_openInvitation(openInvitation
                                  ? shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_ENABLE
                                  : shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_DISABLE);
    // The store hands out the group's number, so the reply takes the card and the members back
    // from the store instead of using the local copies.
    const auto number = groups_->create_group(card, rows);
    reply.__set_groupInfo(*groups_->card(number));
    reply.__set_groupMembers(*groups_->members(number));
    // The group exists by now, so receivers_of finds the new members, the owner among them.
    tell_members(number, groups_->version(number).value_or(0),
                 [number](std::int32_t version, std::vector<std::uint32_t> receivers) {
                     return group_created(number, version, std::move(receivers));
                 });
}

void GroupCommands::dissolveGroup(shared_rpc::Result& reply, int32_t groupNumber) {
    // Receivers and version are read first because nothing is left to read once the group is
    // removed.
    auto receivers = receivers_of(groupNumber);
    // The dissolution counts as one more version: a group last at 12 is announced as dissolved at
    // 13. For an unknown group this gives 1, but removed then stays false and the value isn't
    // used.
    const std::int32_t version = groups_->version(groupNumber).value_or(0) + 1;
    bool removed = false;
    command(reply, "dissolveGroup", groupNumber, group_argument(groupNumber),
            [&] { return removed = groups_->remove_group(groupNumber); });
    if (removed && changes_) changes_(group_dissolved(groupNumber, version, std::move(receivers)));
}

void GroupCommands::quitGroup(shared_rpc::Result& reply, int32_t groupNumber) {
    if (!admit_group(reply, "quitGroup", groupNumber, group_argument(groupNumber))) return;
    // remove_member tells the members of the change, and the leaving notice follows as a second
    // message by way of notify_. It comes after the removal, so the one who quit is no longer
    // among its receivers. announces_leaving decides whether ordinary members get it too.
    if (const auto user = caller_of(reply); user && remove_member(reply, groupNumber, *user))
        notify_leaving("quit-group", groupNumber, *user, announces_leaving(*store_, groupNumber));
}

// The new owner must be a member; the caller becomes an ordinary member. The members hear of
// both roles (the card's owner, which no notice carries, goes with them).
void GroupCommands::transferGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) {
    if (!admit_group(reply, "transferGroup", groupNumber,
                     arguments({group_argument(groupNumber), argument("reqUserNumber", reqUserNumber)})))
        return;
    const auto owner = caller_of(reply);
    if (!owner) return;
    // Checked before anything is written, so a transfer to an outsider leaves the card and both
    // roles as they were.
    if (!groups_->member(groupNumber, reqUserNumber)) return not_found(reply);
    // The version this edit returns isn't announced; members learn of the transfer from the two
    // role changes below.
    groups_->change_card(groupNumber, [&](auto& card) { card.__set_userNumber(reqUserNumber); });
    // The caller is lowered first and the new owner raised second. The order matters when both are
    // the same user: the second step then restores the owner's role. Each step yields a version
    // and a notice of its own, and a caller without a row in the group is passed over.
    for (const auto& [user, identity] :
         {std::pair{*owner, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL},
          std::pair{reqUserNumber, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER}})
        if (const auto version =
                groups_->change_member(groupNumber, user, [&](auto& row) { row.__set_memberIdentity(identity); }))
            tell_members(groupNumber, *version, [&](std::int32_t at, std::vector<std::uint32_t> receivers) {
                return member_identity_changed(groupNumber, at, user, identity, std::move(receivers));
            });
}

void GroupCommands::upgradeToInternalGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t enterId) {
    // Type and enterprise are set in one edit, so clients get both under a single version and in a
    // single notice.
    edit_card(reply, "upgradeToInternalGroup", groupNumber,
              arguments({group_argument(groupNumber), argument("enterId", enterId)}),
              [&](auto& card) {
                  card.__set_groupType(shared_rpc::GroupType::GROUP_TYPE_INNER);
                  card.__set_enterId(enterId);
              },
              [&](std::int32_t version, std::vector<std::uint32_t> receivers) {
                  return group_type_changed(groupNumber, version, shared_rpc::GroupType::GROUP_TYPE_INNER, enterId,
                                            std::move(receivers));
              });
}

// The credentials are the peer's to see: they are recorded like any argument.
void GroupCommands::expandGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t expandNumber,
                                const std::string& transactionCredentials) {
    // expandNumber is added to the stored size and doesn't replace it: 200 expanded by 100 gives
    // 300. The notice names no size, so a client has to fetch the card to learn it.
    edit_card(reply, "expandGroup", groupNumber,
              arguments({group_argument(groupNumber), argument("expandNumber", expandNumber),
                         argument("transactionCredentials", transactionCredentials)}),
              [&](auto& card) { card.__set_groupSize(card.groupSize + expandNumber); },
              [&](std::int32_t version, std::vector<std::uint32_t> receivers) {
                  return group_expanded(groupNumber, version, std::move(receivers));
              });
}

// A dissolved group is not brought back: the store keeps nothing of it.
void GroupCommands::restoreGroup(shared_rpc::Result& reply, int32_t groupNumber) {
    // The reply is whatever admit_group makes of the call; no store change and no notice follow.
    admit_group(reply, "restoreGroup", groupNumber, group_argument(groupNumber));
}

void GroupCommands::addBlacklist(shared_rpc::Result& reply, int32_t groupNumber,
                                 const std::vector<int32_t>& reqUserNumberList, int32_t duration) {
    // The users go onto the list in one store call, which gets the duration as given. Blacklist
    // and whitelist changes aren't announced to the members.
    command(reply, "addBlacklist", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumberList", reqUserNumberList),
                       argument("duration", duration)}),
            [&] { return groups_->put_on_list(groupNumber, UserList::black, reqUserNumberList, duration); });
}

void GroupCommands::removeBlacklist(shared_rpc::Result& reply, int32_t groupNumber,
                                    const std::vector<int32_t>& reqUserNumberList) {
    command(reply, "removeBlacklist", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumberList", reqUserNumberList)}),
            [&] { return groups_->take_off_list(groupNumber, UserList::black, reqUserNumberList); });
}

void GroupCommands::addWhitelist(shared_rpc::Result& reply, int32_t groupNumber,
                                 const std::vector<int32_t>& reqUserNumberList) {
    // No duration is passed, unlike for the blacklist, so put_on_list falls back on its default.
    command(reply, "addWhitelist", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumberList", reqUserNumberList)}),
            [&] { return groups_->put_on_list(groupNumber, UserList::white, reqUserNumberList); });
}

void GroupCommands::removeWhitelist(shared_rpc::Result& reply, int32_t groupNumber,
                                    const std::vector<int32_t>& reqUserNumberList) {
    command(reply, "removeWhitelist", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumberList", reqUserNumberList)}),
            [&] { return groups_->take_off_list(groupNumber, UserList::white, reqUserNumberList); });
}

void GroupCommands::editGroupName(shared_rpc::Result& reply, int32_t groupNumber,
                                  const std::string& groupName) {
    // The notice carries the new name under the key "name", while the argument text calls it
    // groupName. info_modified is built before the edit runs and is dropped unused if the group
    // isn't found.
    edit_card(reply, "editGroupName", groupNumber,
              arguments({group_argument(groupNumber), argument("groupName", groupName)}),
              [&](auto& card) { card.__set_name(groupName); }, info_modified(groupNumber, json_member("name", groupName)));
}

void GroupCommands::editGroupAvatar(shared_rpc::Result& reply, int32_t groupNumber,
                                    const std::string& avatar) {
    // An empty avatar isn't treated as a special case: it is stored and announced as an empty
    // string. The other text edits of the card work the same way.
    edit_card(reply, "editGroupAvatar", groupNumber,
              arguments({group_argument(groupNumber), argument("avatar", avatar)}),
              [&](auto& card) { card.__set_avatar(avatar); }, info_modified(groupNumber, json_member("avatar", avatar)));
}

void GroupCommands::editGroupBulletin(shared_rpc::Result& reply, int32_t groupNumber,
                                      const std::string& bulletin) {
    edit_card(reply, "editGroupBulletin", groupNumber,
              arguments({group_argument(groupNumber), argument("bulletin", bulletin)}),
              [&](auto& card) { card.__set_bulletin(bulletin); }, info_modified(groupNumber, json_member("bulletin", bulletin)));
}

void GroupCommands::editGroupSynopsis(shared_rpc::Result& reply, int32_t groupNumber,
                                      const std::string& synopsis) {
    edit_card(reply, "editGroupSynopsis", groupNumber,
              arguments({group_argument(groupNumber), argument("synopsis", synopsis)}),
              [&](auto& card) { card.__set_synopsis(synopsis); }, info_modified(groupNumber, json_member("synopsis", synopsis)));
}

void GroupCommands::editGroupAttribute(shared_rpc::Result& reply, int32_t groupNumber,
                                       shared_rpc::GroupAttribute::type attribute) {
    edit_card(reply, "editGroupAttribute", groupNumber,
              arguments({group_argument(groupNumber), argument("attribute", attribute)}),
              [&](auto& card) { card.__set_attribute(attribute); }, info_modified(groupNumber, json_member("attribute", attribute)));
}

void GroupCommands::editGroupIdentityVerification(
    shared_rpc::Result& reply, int32_t groupNumber,
    shared_rpc::GroupIdentityVerification::type identityVerification) {
    // Like the other card edits, this one doesn't look at who is calling; edit_card changes the
    // card without a caller too.
    edit_card(
        reply, "editGroupIdentityVerification", groupNumber,
        arguments({group_argument(groupNumber), argument("identityVerification", identityVerification)}),
        [&](auto& card) { card.__set_identityVerification(identityVerification); },
        info_modified(groupNumber, json_member("identityVerification", identityVerification)));
}

void GroupCommands::setGroupAlias(shared_rpc::Result& reply, int32_t groupNumber,
                                  const std::string& groupAlias) {
    // The alias is the caller's own name for the group and lives in their settings, whereas
    // editGroupName changes the card that all members share.
    edit_settings(reply, "setGroupAlias", groupNumber,
                  arguments({group_argument(groupNumber), argument("groupAlias", groupAlias)}),
                  [&](auto& settings) { settings.alias = groupAlias; });
}

void GroupCommands::setupReminder(shared_rpc::Result& reply, int32_t groupNumber) {
    // Set on the group's card through set_reminder, unlike the top chat flag below, which is kept
    // in the caller's settings.
    set_reminder(reply, "setupReminder", groupNumber, shared_rpc::Reminder::REMINDER_YES);
}

void GroupCommands::cancelReminder(shared_rpc::Result& reply, int32_t groupNumber) {
    set_reminder(reply, "cancelReminder", groupNumber, shared_rpc::Reminder::REMINDER_NO);
}

void GroupCommands::setupTopChat(shared_rpc::Result& reply, int32_t groupNumber) {
    // A group pinned by one member stays unpinned for the others, since the flag is stored per
    // user.
    edit_settings(reply, "setupTopChat", groupNumber, group_argument(groupNumber),
                  [](auto& settings) { settings.top_chat = true; });
}

void GroupCommands::cancelTopChat(shared_rpc::Result& reply, int32_t groupNumber) {
    edit_settings(reply, "cancelTopChat", groupNumber, group_argument(groupNumber),
                  [](auto& settings) { settings.top_chat = false; });
}

// The card's whole-group ban holds the duration itself.
void GroupCommands::forbidTalkGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t duration) {
    edit_card(reply, "forbidTalkGroup", groupNumber,
              arguments({group_argument(groupNumber), argument("duration", duration)}),
              [&](auto& card) {
                  card.__set_allForbitTalk(static_cast<shared_rpc::GroupAllForbidTalk::type>(duration));
              },
              [&](std::int32_t version, std::vector<std::uint32_t> receivers) {
                  // The notice gets the duration as received, the same number that the card holds.
                  return all_forbid_talk_changed(groupNumber, version, duration, std::move(receivers));
              });
}

// The member's 16-bit ban holds the duration up to its largest value; `expired` the whole one.
void GroupCommands::forbidTalkGroupUser(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber,
                                        int32_t duration) {
    edit_member(reply, "forbidTalkGroupUser", groupNumber, reqUserNumber,
                arguments({group_argument(groupNumber), argument("reqUserNumber", reqUserNumber),
                           argument("duration", duration)}),
                [&](auto& row) {
                    // A duration of 86400 is stored as 32767 here and as 86400 in expired; -5
                    // becomes 0 here and stays -5 there. Without the clamp the cast to 16 bits
                    // would wrap 86400 to 20864.
                    row.__set_forbidTalk(static_cast<std::int16_t>(std::clamp(duration, 0, 32767)));
                    row.__set_expired(duration);
                },
                [&](std::int32_t version, std::vector<std::uint32_t> receivers) {
                    // The row as stored (another call may have removed the member meanwhile).
                    std::vector<group_rpc::GroupMember> rows;
                    // If the row is gone, the notice goes out with an empty member list.
                    if (const auto row = groups_->member(groupNumber, reqUserNumber)) rows.push_back(*row);
                    return members_forbid_changed(groupNumber, version, rows, std::move(receivers));
                });
}

void GroupCommands::setForbidTalkGroup(shared_rpc::Result& reply, int32_t groupNumber, int16_t forbidTalk) {
    edit_card(reply, "setForbidTalkGroup", groupNumber,
              arguments({group_argument(groupNumber), argument("forbidTalk", forbidTalk)}),
              [&](auto& card) {
                  // Writes the same card field as forbidTalkGroup, so the later of the two calls
                  // wins: a ban of 600 followed by forbidTalk 0 leaves 0.
                  card.__set_allForbitTalk(static_cast<shared_rpc::GroupAllForbidTalk::type>(forbidTalk));
              },
              [&](std::int32_t version, std::vector<std::uint32_t> receivers) {
                  return all_forbid_talk_changed(groupNumber, version, forbidTalk, std::move(receivers));
              });
}

void GroupCommands::setupManager(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) {
    // The member gets the admin role, which also puts them among the receivers that managers_of
    // picks for applications and departures.
    set_identity(reply, "setupManager", groupNumber, reqUserNumber,
                 shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN);
}

void GroupCommands::cancelManager(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) {
    set_identity(reply, "cancelManager", groupNumber, reqUserNumber,
                 shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL);
}

// The group and the user a group notice is about, as its data's first members.
std::vector<std::pair<const char*, std::string>> GroupCommands::notice_about(std::int32_t group,
                                                                            const std::string& group_name,
                                                                            std::uint32_t user) const {
    // Numbers go in as bare digits and names through request_text. The nickname comes from the
    // user's stored name and not from the member row, so it is still available after the user has
    // left the group.
    return {{"groupNumber", std::to_string(group)},
            {"groupName", request_text(group_name)},
            {"userNumber", std::to_string(user)},
            {"nickName", request_text(stored_nick_name(*store_, user))}};
}

// Sends a request made by the caller, an invitation or an application, to those who can answer it.
// The data names the group and the caller, then the text under text_key and a code under code_key,
// the key that request_code is also given.
void GroupCommands::notify_request(const std::vector<std::uint32_t>& receivers, const char* event,
                                   std::int32_t group, const char* text_key, const std::string& text,
                                   const char* code_key) {
    const auto caller = RpcService::caller();
    const auto card = groups_->card(group);
    // Each of these ends the call quietly, without touching the reply. Callers can therefore call
    // this without checking for a notifier first.
    if (!notify_ || !caller || !card || receivers.empty()) return;
    auto members = notice_about(group, card->name, *caller);
    members.emplace_back(text_key, request_text(text));
    members.emplace_back(code_key, request_text(request_code(code_key)));
    notify_(receivers, {"group", event, request_data(members)});
}

// A member gone from the group (no row of theirs left): the owner and the managers hear of it,
// every member left too when `to_all`; never the manager who removed them.
void GroupCommands::notify_leaving(const char* event, std::int32_t group, std::int32_t user, bool to_all) {
    // The card is needed for the group's name, so this must run while the group still exists.
    const auto card = groups_->card(group);
    if (!notify_ || !card) return;
    const auto doer = RpcService::caller();
    std::vector<std::uint32_t> receivers;
    // doer is an optional, and an empty one is unequal to any number, so without a caller nobody
    // is left out. When manager 5 removes a member and the managers are 5 and 8, just 8 gets the
    // notice.
    for (const auto receiver : to_all ? receivers_of(group) : managers_of(group))
        if (receiver != doer) receivers.push_back(receiver);
    if (!receivers.empty())
        notify_(receivers, {"group", event, request_data(notice_about(group, card->name, static_cast<std::uint32_t>(user)))});
}

// Goes by the roles in the member rows and not by the owner named on the card, which is one reason
// transferGroup has to change both. An unknown group gives an empty list.
std::vector<std::uint32_t> GroupCommands::managers_of(std::int32_t group) const {
    std::vector<std::uint32_t> managers;
    for (const auto& row : groups_->members(group).value_or(std::vector<group_rpc::GroupMember>{}))
        if (row.memberIdentity == shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN ||
            row.memberIdentity == shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER)
            managers.push_back(static_cast<std::uint32_t>(row.userMember));
    return managers;
}

// Invitations are taken at once (the invited users become members), unless requests are
// announced: then the invitee hears of it and joins by accepting.
void GroupCommands::inviteUserJoinGroup(group_rpc::InviteGroupResult& reply, int32_t groupNumber,
                                        int32_t reqUserNumber, const std::string& remark) {
    command(reply, "inviteUserJoinGroup", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumber", reqUserNumber),
                       argument("remark", remark)}),
            [&] {
                // With a notifier this just checks that the group exists; the invitee becomes a
                // member later, in acceptGroupInviteUser.
                if (notify_) return groups_->card(groupNumber).has_value();
                return add_members(groupNumber, {reqUserNumber}).has_value();
            });
    // userNumber is set and the invitation sent only on success, so a refused call doesn't reach
    // the invitee. Without a notifier notify_request returns at once, and the user has already
    // joined.
    if (reply.resultcode != 200) return;
    reply.__set_userNumber(reqUserNumber);
    notify_request({static_cast<std::uint32_t>(reqUserNumber)}, "invite-group", groupNumber, "remark", remark,
                   "invitationCode");
}

// One entry per user asked, in the order asked.
void GroupCommands::inviteUsersJoinGroup(group_rpc::InviteGroupsResult& reply, int32_t groupNumber,
                                         const std::vector<int32_t>& reqUserNumbers,
                                         const std::string& remark) {
    // Here the users join at once whether or not there is a notifier, and no invitation notice is
    // sent; the members hear of them through add_members.
    command(reply, "inviteUsersJoinGroup", groupNumber,
            arguments({group_argument(groupNumber), argument("reqUserNumbers", reqUserNumbers),
                       argument("remark", remark)}),
            [&] { return add_members(groupNumber, reqUserNumbers).has_value(); });
    if (reply.resultcode != 200) return;
    std::vector<group_rpc::InviteGroupResult> entries;
    for (const auto user : reqUserNumbers) {
        // The entry is finished within its own turn of the loop, because the next emplace_back may
        // move the vector and leave this reference dangling. Users who already were members get
        // the same 200 as new ones.
        auto& entry = entries.emplace_back();
        entry.resultcode = 200;
        entry.resultmsg = "invited";
        entry.__set_userNumber(user);
    }
    answer_list(reply, entries, &group_rpc::InviteGroupsResult::__set_result);
}

void GroupCommands::acceptGroupInviteUser(shared_rpc::Result& reply, const std::string& invitationCode,
                                          int32_t groupNumber, int32_t reqUserNumber) {
    const std::string args =
        arguments({argument("invitationCode", invitationCode), group_argument(groupNumber),
                   argument("reqUserNumber", reqUserNumber)});
    // Without a notifier the invited user joined when the invitation was made, so accepting has
    // nothing left to change.
    if (!notify_) {
        relay(reply, "acceptGroupInviteUser", groupNumber, args);
        return;
    }
    // A waiting invitation: the one accepting joins.
    const auto invitee = RpcService::caller();
    // The one who joins is the caller; reqUserNumber and the code just go into the argument text.
    // Without a caller the callable returns false, the same result as for an unknown group.
    command(reply, "acceptGroupInviteUser", groupNumber, args, [&] {
        return invitee && add_members(groupNumber, {static_cast<std::int32_t>(*invitee)}).has_value();
    });
}

void GroupCommands::refuseGroupInviteUser(shared_rpc::Result& reply, const std::string& invitationCode,
                                          int32_t groupNumber, int32_t reqUserNumber, bool foreverRefuse,
                                          const std::string& refuseContent) {
    // Neither the refusal nor foreverRefuse is stored, so the same user can be invited again.
    relay(reply, "refuseGroupInviteUser", groupNumber,
          arguments({argument("invitationCode", invitationCode), group_argument(groupNumber),
                     argument("reqUserNumber", reqUserNumber), argument("foreverRefuse", foreverRefuse),
                     argument("refuseContent", refuseContent)}));
}

// The application's answer carries the group's card.
void GroupCommands::applyUserJoinGroup(group_rpc::ApplyGroupResult& reply, int32_t groupNumber,
                                       const std::string& applicationContent) {
    if (!admit_group(
            reply, "applyUserJoinGroup", groupNumber,
            arguments({group_argument(groupNumber), argument("applicationContent", applicationContent)})))
        return;
    // answer_one puts the card into the reply, and the result code it leaves shows whether the
    // group was found.
    answer_one(reply, groups_->card(groupNumber), &group_rpc::ApplyGroupResult::__set_groupInfo);
    // An application to an unknown group stops here, before the managers are looked up. The
    // applicant isn't added yet; that happens in acceptUserApplyGroup.
    if (reply.resultcode != 200) return;
    // The group's owner and managers hear of the application.
    notify_request(managers_of(groupNumber), "apply-group", groupNumber, "applicationContent", applicationContent,
                   "applyCode");
}

void GroupCommands::acceptUserApplyGroup(shared_rpc::Result& reply, int32_t reqUserNumber,
                                         const std::string& applyCode, int32_t groupNumber) {
    // The user named by reqUserNumber joins, whereas in acceptGroupInviteUser it is the caller.
    // Accepting somebody who is already a member succeeds and changes nothing.
    command(reply, "acceptUserApplyGroup", groupNumber,
            arguments({argument("reqUserNumber", reqUserNumber), argument("applyCode", applyCode),
                       group_argument(groupNumber)}),
            [&] { return add_members(groupNumber, {reqUserNumber}).has_value(); });
}

void GroupCommands::refuseUserApplyGroup(shared_rpc::Result& reply, int32_t reqUserNumber,
                                         const std::string& applyCode, int32_t groupNumber,
                                         bool foreverRefuse, const std::string& refuseContent) {
    // For a stored group this succeeds without changing anything, and the applicant gets no notice
    // of the refusal.
    relay(reply, "refuseUserApplyGroup", groupNumber,
          arguments({argument("reqUserNumber", reqUserNumber), argument("applyCode", applyCode),
                     group_argument(groupNumber), argument("foreverRefuse", foreverRefuse),
                     argument("refuseContent", refuseContent)}));
}

void GroupCommands::removeMemberFromGroup(shared_rpc::Result& reply, int32_t groupNumber,
                                          int32_t reqUserNumber) {
    // The conditions run in order: admission, then the removal, then the notice, and the first
    // that fails ends the call. Passing false for to_all limits the leaving notice to the owner
    // and the managers, while the change notice from remove_member also reaches ordinary members
    // and the removed user.
    if (admit_group(reply, "removeMemberFromGroup", groupNumber,
                    arguments({group_argument(groupNumber), argument("reqUserNumber", reqUserNumber)})) &&
        remove_member(reply, groupNumber, reqUserNumber))
        notify_leaving("remove-group", groupNumber, reqUserNumber, false);
}

void GroupCommands::openGroupInvitation(shared_rpc::Result& reply, int32_t groupNumber) {
    set_invitation(reply, "openGroupInvitation", groupNumber,
                   shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_ENABLE);
}

void GroupCommands::closeGroupInvitation(shared_rpc::Result& reply, int32_t groupNumber) {
    set_invitation(reply, "closeGroupInvitation", groupNumber,
                   shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_DISABLE);
}

void GroupCommands::set_invitation(shared_rpc::Result& reply, const char* method, std::int32_t group,
                                   shared_rpc::GroupOpenInvitation::type open) {
    // Card and notice get the same value, so clients can update their copy of the setting without
    // fetching the card again.
    edit_card(reply, method, group, group_argument(group), [open](auto& card) { card.__set_openInvitation(open); },
              info_modified(group, json_member("openInvitation", open)));
}

}  // namespace loopback
