#pragma once

// The group service's commands over the group store; the read handler derives from this.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "peers/loopback/group_change_notices.h"
#include "peers/loopback/group_store.h"
#include "peers/loopback/request_notices.h"
#include "peers/loopback/service_store.h"
#include "store_answers.h"

namespace loopback {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

// Each command records its call in the ServiceStore, answers a refusal of the method (there) or
// of the method for its group (in the GroupStore), then makes its change with one GroupStore call;
// a change the store finds no group (or member) for answers 404 "not found", a command acting as
// the caller without a session 401 "no session".
class GroupCommands : public group_rpc::GroupServiceNull {
public:
    GroupCommands(std::shared_ptr<ServiceStore> store, std::shared_ptr<GroupStore> groups,
                  RequestNotifier notify = {}, GroupChangeListener changes = {})
        : store_(std::move(store)),
          groups_(std::move(groups)),
          notify_(std::move(notify)),
          changes_(std::move(changes)) {}

    void addGroup(group_rpc::AddGroupResult& reply, const std::string& groupName, int16_t internal,
                  int32_t enterId, bool openInvitation, const std::string& avatar,
                  const std::vector<int32_t>& userNumbers) override;
    void dissolveGroup(shared_rpc::Result& reply, int32_t groupNumber) override;
    void quitGroup(shared_rpc::Result& reply, int32_t groupNumber) override;
    void transferGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) override;
    void upgradeToInternalGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t enterId) override;
    void expandGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t expandNumber,
                     const std::string& transactionCredentials) override;
    void restoreGroup(shared_rpc::Result& reply, int32_t groupNumber) override;

    void addBlacklist(shared_rpc::Result& reply, int32_t groupNumber,
                      const std::vector<int32_t>& reqUserNumberList, int32_t duration) override;
    void removeBlacklist(shared_rpc::Result& reply, int32_t groupNumber,
                         const std::vector<int32_t>& reqUserNumberList) override;
    void addWhitelist(shared_rpc::Result& reply, int32_t groupNumber,
                      const std::vector<int32_t>& reqUserNumberList) override;
    void removeWhitelist(shared_rpc::Result& reply, int32_t groupNumber,
                         const std::vector<int32_t>& reqUserNumberList) override;

    void editGroupName(shared_rpc::Result& reply, int32_t groupNumber, const std::string& groupName) override;
    void editGroupAvatar(shared_rpc::Result& reply, int32_t groupNumber, const std::string& avatar) override;
    void editGroupBulletin(shared_rpc::Result& reply, int32_t groupNumber,
                           const std::string& bulletin) override;
    void editGroupSynopsis(shared_rpc::Result& reply, int32_t groupNumber,
                           const std::string& synopsis) override;
    void editGroupAttribute(shared_rpc::Result& reply, int32_t groupNumber,
                            shared_rpc::GroupAttribute::type attribute) override;
    void editGroupIdentityVerification(
        shared_rpc::Result& reply, int32_t groupNumber,
        shared_rpc::GroupIdentityVerification::type identityVerification) override;
    void setGroupAlias(shared_rpc::Result& reply, int32_t groupNumber,
                       const std::string& groupAlias) override;
    void setupReminder(shared_rpc::Result& reply, int32_t groupNumber) override;
    void cancelReminder(shared_rpc::Result& reply, int32_t groupNumber) override;
    void setupTopChat(shared_rpc::Result& reply, int32_t groupNumber) override;
    void cancelTopChat(shared_rpc::Result& reply, int32_t groupNumber) override;

    void forbidTalkGroup(shared_rpc::Result& reply, int32_t groupNumber, int32_t duration) override;
    void forbidTalkGroupUser(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber,
                             int32_t duration) override;
    void setForbidTalkGroup(shared_rpc::Result& reply, int32_t groupNumber, int16_t forbidTalk) override;
    void setupManager(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) override;
    void cancelManager(shared_rpc::Result& reply, int32_t groupNumber, int32_t reqUserNumber) override;

    void inviteUserJoinGroup(group_rpc::InviteGroupResult& reply, int32_t groupNumber, int32_t reqUserNumber,
                             const std::string& remark) override;
    void inviteUsersJoinGroup(group_rpc::InviteGroupsResult& reply, int32_t groupNumber,
                              const std::vector<int32_t>& reqUserNumbers, const std::string& remark) override;
    void acceptGroupInviteUser(shared_rpc::Result& reply, const std::string& invitationCode,
                               int32_t groupNumber, int32_t reqUserNumber) override;
    void refuseGroupInviteUser(shared_rpc::Result& reply, const std::string& invitationCode,
                               int32_t groupNumber, int32_t reqUserNumber, bool foreverRefuse,
                               const std::string& refuseContent) override;
    void applyUserJoinGroup(group_rpc::ApplyGroupResult& reply, int32_t groupNumber,
                            const std::string& applicationContent) override;
    void acceptUserApplyGroup(shared_rpc::Result& reply, int32_t reqUserNumber, const std::string& applyCode,
                              int32_t groupNumber) override;
    void refuseUserApplyGroup(shared_rpc::Result& reply, int32_t reqUserNumber, const std::string& applyCode,
                              int32_t groupNumber, bool foreverRefuse,
                              const std::string& refuseContent) override;
    void removeMemberFromGroup(shared_rpc::Result& reply, int32_t groupNumber,
                               int32_t reqUserNumber) override;
    void openGroupInvitation(shared_rpc::Result& reply, int32_t groupNumber) override;
    void closeGroupInvitation(shared_rpc::Result& reply, int32_t groupNumber) override;

protected:
    // Records the call and answers the method's refusal or its refusal for `group`; true when
    // the method may go on. The group's refusal is the one in force before the record appears.
    template <class Reply>
    bool admit_group(Reply& reply, const std::string& method, std::int32_t group, const std::string& args) {
        const auto refused = groups_->refusal(method, group);
        return admit(*store_, reply, method, args) && !answer_refusal(reply, refused);
    }

    // Sets the refusal of `method` for `group` on `reply`; true when there is one.
    template <class Reply>
    bool refused_for(Reply& reply, const std::string& method, std::int32_t group) const {
        return answer_refusal(reply, groups_->refusal(method, group));
    }

    template <class Reply>
    static bool answer_refusal(Reply& reply, const std::optional<Refusal>& refused) {
        if (!refused) return false;
        reply.resultcode = refused->code;
        reply.resultmsg = refused->text;
        return true;
    }

    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<GroupStore> groups_;
    // Set: applications reach the group's managers and invitations wait for the invitee.
    RequestNotifier notify_;
    // Set: every change of a group or its members reaches the group's members (the removed too),
    // a change of a user's own settings that user.
    GroupChangeListener changes_;

private:
    // The notice of a change, made once the change's version is known, for its receivers.
    using Notice = std::function<GroupChange(std::int32_t version, std::vector<std::uint32_t> receivers)>;

    // The group's members as receivers of its changes; none for a group not stored.
    std::vector<std::uint32_t> receivers_of(std::int32_t group) const;
    // Tells the group's members (as they are now) of the change that made `version`.
    void tell_members(std::int32_t group, std::int32_t version, const Notice& notice);
    // Removes `user` from `group` and tells the members as they were before (nobody when the user
    // was no member): 404 for a group not stored. Whether the user was a member.
    bool remove_member(shared_rpc::Result& reply, std::int32_t group, std::int32_t user);
    // Adds `users` as ordinary members; each who was no member before is told to the members
    // after the change (the new ones too, whose clients then learn the group). The new version,
    // nothing for a group not stored.
    std::optional<std::int32_t> add_members(std::int32_t group, const std::vector<std::int32_t>& users);
    // Tells `receivers` of a request of the caller about `group` ("apply-group" or
    // "invite-group"), with the text under `text_key` and a fresh code under `code_key`.
    void notify_request(const std::vector<std::uint32_t>& receivers, const char* event, std::int32_t group,
                        const char* text_key, const std::string& text, const char* code_key);
    // The group's owner and managers.
    std::vector<std::uint32_t> managers_of(std::int32_t group) const;
    // The data members naming `group` (its name `group_name`) and `user` of a group notice.
    std::vector<std::pair<const char*, std::string>> notice_about(std::int32_t group, const std::string& group_name,
                                                                  std::uint32_t user) const;
    // Tells the owner and the managers (every member when `to_all`) that `user` left `group`
    // ("quit-group" or "remove-group"); the caller does not hear of it.
    void notify_leaving(const char* event, std::int32_t group, std::int32_t user, bool to_all);
    // Admits the command, then runs `change`: 404 when it changed nothing.
    template <class Reply, class Change>
    void command(Reply& reply, const std::string& method, std::int32_t group, const std::string& args,
                 Change&& change) {
        if (!admit_group(reply, method, group, args)) return;
        if (!change()) not_found(reply);
    }

    // The caller, or 401 on the reply.
    template <class Reply>
    static std::optional<std::int32_t> caller_of(Reply& reply);
    template <class Reply>
    static void not_found(Reply& reply) {
        reply.resultcode = 404;
        reply.resultmsg = "not found";
    }

    // The card or a member row changed, and the members told with `notice`.
    void edit_card(shared_rpc::Result& reply, const char* method, std::int32_t group, const std::string& args,
                   const std::function<void(group_rpc::GroupInfo&)>& edit, const Notice& notice);
    void edit_member(shared_rpc::Result& reply, const char* method, std::int32_t group, std::int32_t user,
                     const std::string& args, const std::function<void(group_rpc::GroupMember&)>& edit,
                     const Notice& notice);
    // A member's new role, as setupManager, cancelManager and transferGroup give it.
    void set_identity(shared_rpc::Result& reply, const char* method, std::int32_t group, std::int32_t user,
                      shared_rpc::GroupMemberIdentity::type identity);
    // The caller's own reminder (kept on the card), told to the caller's clients.
    void set_reminder(shared_rpc::Result& reply, const char* method, std::int32_t group,
                      shared_rpc::Reminder::type reminder);
    // Whether members may invite: the card's `openInvitation`.
    void set_invitation(shared_rpc::Result& reply, const char* method, std::int32_t group,
                        shared_rpc::GroupOpenInvitation::type open);
    void edit_settings(shared_rpc::Result& reply, const char* method, std::int32_t group,
                       const std::string& args, const std::function<void(GroupUserSettings&)>& edit);
    void relay(shared_rpc::Result& reply, const char* method, std::int32_t group, const std::string& args);
};

}  // namespace loopback
