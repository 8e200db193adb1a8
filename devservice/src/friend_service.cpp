/*
 * Answers the friend RPC calls from a ServiceStore and registers the handler for them with an
 * RpcService. The commands pass their name and their arguments as text to admit, while the friend
 * lists and searches do so inside the answer functions of friend_sync_store.h. Among the commands,
 * addFriendGroup writes to the store and applyForFriend sends a notice; the others do nothing
 * beyond admit.
 */
#include "peers/loopback/friend_service.h"

#include <string>
#include <utility>

#include "peers/loopback/friend_sync_store.h"
#include "peers/loopback/user_profiles.h"
#include "store_answers.h"

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

constexpr const char* friendGroupKind = "friend_group";

// Groups become "id:name:sortNo" joined by semicolons: (1, Work, 0) and (2, Home, 1) give
// "1:Work:0;2:Home:1". Names go in unescaped, so the text can't be split back reliably. No groups
// give an empty string.
std::string groups_text(const std::vector<friend_rpc::FriendGroup>& groups) {
    std::string text;
    for (const auto& group : groups)
        text += (text.empty() ? "" : ";") + std::to_string(group.groupId) + ":" + group.groupName + ":" +
                std::to_string(group.sortNo);
    return text;
}

// Interface methods that aren't overridden here fall back to FriendServiceNull, the generated
// Thrift base whose bodies do nothing.
class FriendHandler : public friend_rpc::FriendServiceNull {
public:
    FriendHandler(std::shared_ptr<ServiceStore> store, RequestNotifier notify)
        : store_(std::move(store)), notify_(std::move(notify)) {}

    // The application isn't stored. friendGroupId goes into the argument text alone, and who
    // applies is taken from the session, not from a parameter.
    void applyForFriend(friend_rpc::ApplyFriendResult& reply, const int32_t friendNumber,
                        const std::string& applicationContent, const int32_t friendGroupId) override {
        if (!admit(*store_, reply, "applyForFriend",
                   arguments({argument("friendNumber", friendNumber),
                              argument("applicationContent", applicationContent),
                              argument("friendGroupId", friendGroupId)})))
            return;
        // The one asked hears of the application, with the code it answers with.
        const auto applicant = RpcService::caller();
        // Without a notifier or a signed-in caller the reply stays as admit left it, and the
        // application is simply not announced.
        if (!notify_ || !applicant) return;
        // The user number goes in as bare digits while the strings pass through request_text
        // first; a string member added here needs the same treatment.
        notify_({static_cast<std::uint32_t>(friendNumber)},
                {"friend", "apply-friend",
                 request_data({{"userNumber", std::to_string(*applicant)},
                               {"nickName", request_text(stored_nick_name(*store_, *applicant))},
                               {"applicationContent", request_text(applicationContent)},
                               {"applyCode", request_text(request_code("apply"))}})});
    }

    // Accepting writes no friend entry. The friends that getFriends lists come from
    // store_friend_of and store_friend.
    void acceptUserApplyFriend(shared_rpc::Result& reply, const std::string& applyCode,
                               const int32_t friendNumber, const int32_t friendGroupId) override {
        admit(*store_, reply, "acceptUserApplyFriend",
              arguments({argument("applyCode", applyCode), argument("friendNumber", friendNumber),
                         argument("friendGroupId", friendGroupId)}));
    }

    // Nothing of the refusal is kept, so foreverRefuse has no effect on a later applyForFriend.
    void refuseUserApplyFriend(shared_rpc::Result& reply, const std::string& applyCode,
                               const int32_t friendNumber, const int16_t foreverRefuse,
                               const std::string& refuseContent) override {
        admit(
            *store_, reply, "refuseUserApplyFriend",
            arguments({argument("applyCode", applyCode), argument("friendNumber", friendNumber),
                       argument("foreverRefuse", foreverRefuse), argument("refuseContent", refuseContent)}));
    }

    // The answer is whatever admit leaves in the reply; the stored friends aren't looked up.
    void isFriend(shared_rpc::Result& reply, const int32_t friendNumber) override {
        admit(*store_, reply, "isFriend", argument("friendNumber", friendNumber));
    }

    void removeFriend(shared_rpc::Result& reply, const int32_t friendNumber,
                      const int16_t isUnFriend) override {
        admit(*store_, reply, "removeFriend",
              arguments({argument("friendNumber", friendNumber), argument("isUnFriend", isUnFriend)}));
    }

    void editFriendAlias(shared_rpc::Result& reply, const int32_t friendNumber,
                         const std::string& friendAlias) override {
        admit(*store_, reply, "editFriendAlias",
              arguments({argument("friendNumber", friendNumber), argument("friendAlias", friendAlias)}));
    }

    void addFriendGroup(friend_rpc::AddFriendGroupResult& reply,
                        const std::string& friendGroupName) override {
        if (!admit(*store_, reply, "addFriendGroup", argument("friendGroupName", friendGroupName))) return;
        friend_rpc::FriendGroup group;
        // The number is the count of stored groups plus one: the first group gets 1, and with two
        // stored the next gets 3. This relies on groups not being erased, and no method of this
        // handler erases one.
        group.groupId = static_cast<int32_t>(stored_friend_groups(*store_).size() + 1);
        group.groupName = friendGroupName;
        store_->put(friendGroupKind, std::to_string(group.groupId), "", group);
        reply.__set_friendGroupId(group.groupId);
    }

    void editFriendGroup(shared_rpc::Result& reply, const int32_t friendGroupId,
                         const std::string& friendGroupName) override {
        admit(*store_, reply, "editFriendGroup",
              arguments(
                  {argument("friendGroupId", friendGroupId), argument("friendGroupName", friendGroupName)}));
    }

    void removeFriendGroup(shared_rpc::Result& reply, const int32_t friendGroupId) override {
        admit(*store_, reply, "removeFriendGroup", argument("friendGroupId", friendGroupId));
    }

    // The order asked for shows up in the argument text; the sortNo values of the stored groups
    // aren't touched.
    void sortFriendGroup(shared_rpc::Result& reply,
                         const std::vector<friend_rpc::FriendGroup>& friendGroups) override {
        admit(*store_, reply, "sortFriendGroup", argument("friendGroups", groups_text(friendGroups)));
    }

    void transferFriendToGroup(shared_rpc::Result& reply, const int32_t friendGroupId,
                               const int32_t friendNumber) override {
        admit(*store_, reply, "transferFriendToGroup",
              arguments({argument("friendGroupId", friendGroupId), argument("friendNumber", friendNumber)}));
    }

    // answer_friends calls admit itself, as the other answer functions do, so calling it here too
    // would pass one request through it twice.
    void getFriends(friend_rpc::FriendsResult& reply) override { answer_friends(*store_, reply); }

    void getUserFriends(friend_rpc::FriendsResult& reply,
                        const std::vector<int32_t>& friendNumbers) override {
        answer_user_friends(*store_, reply, friendNumbers);
    }

    void searchFriend(friend_rpc::SearchFriendResult& reply, const std::string& searchKey) override {
        answer_search(*store_, reply, "searchFriend", searchKey);
    }

    // The search parameter is unnamed because it isn't used: the result is that of searchFriend
    // for the same key, and just the method name given to admit differs.
    void advancedSearchFriend(friend_rpc::SearchFriendResult& reply, const std::string& searchKey,
                              const friend_rpc::UserSearchParam&) override {
        answer_search(*store_, reply, "advancedSearchFriend", searchKey);
    }

    void getUnFriends(shared_rpc::Result& reply) override {
        admit(*store_, reply, "getUnFriends", std::string());
    }

private:
    std::shared_ptr<ServiceStore> store_;
    // May be empty, which turns off the notice of applyForFriend.
    RequestNotifier notify_;
};

}  // namespace

// Reads the kind that addFriendGroup writes, so its size also decides the number of the next
// group.
std::vector<friend_rpc::FriendGroup> stored_friend_groups(const ServiceStore& store) {
    return store.list<friend_rpc::FriendGroup>(friendGroupKind);
}

// The handler shares ownership of the store, so the store lives at least as long as the handler.
void install_friend_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                            RequestNotifier notify) {
    service.install<friend_rpc::FriendServiceIf>(
        std::make_shared<FriendHandler>(std::move(store), std::move(notify)));
}

}  // namespace loopback
