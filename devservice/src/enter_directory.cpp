/*
 * Keeps the enterprise directory as rows in a ServiceStore and reads it back. A row is found by
 * its kind and a text key built from ids; departments, memberships and member cards also carry
 * their enterprise's key as parent, which is what the per-enterprise lists select by. Storing
 * replaces the whole row, and lookups return copies, so a change means find, edit and store again.
 * The version is a separate row that is written along with the enterprise. user_enters_of and
 * enterprise_file assemble larger answers from these rows at the time of the call.
 */
#include "peers/loopback/enter_directory.h"

namespace loopback {
namespace {

// The kind keeps equal keys apart: enterprise 7 and the profile of user 7 both have the key "7". A
// store, find or remove function for the same rows must use the same kind.
constexpr const char* enterpriseKind = "enterprise";
constexpr const char* versionKind = "enterprise_version";
constexpr const char* departmentKind = "enter_department";
constexpr const char* membershipKind = "enter_membership";
constexpr const char* cardKind = "enter_member_card";
constexpr const char* profileKind = "user_public_profile";
constexpr const char* userEntersKind = "user_enters";

// Serves for user numbers too, in the profile and user_enters rows.
std::string key(std::int32_t enterId) {
    return std::to_string(enterId);
}

// Department "d1" of enterprise 7 gets "7/d1". For a membership the second part itself holds a
// slash, so user 42 in that department gets "7/d1/42".
std::string key(std::int32_t enterId, const std::string& second) {
    return key(enterId) + "/" + second;
}

// The old row is erased first so that the new value takes its place under the key. The erase also
// runs on a first store, when there is no row yet.
template <class Struct>
void replace(ServiceStore& store, const char* kind, const std::string& rowKey, const std::string& parent,
             const Struct& value) {
    store.erase(kind, rowKey);
    store.put(kind, rowKey, parent, value);
}

}  // namespace

// Writes the version every time, so a caller that changes only the record has to pass the current
// enterprise_version, as editEnterInfo does.
void store_enterprise(ServiceStore& store, const enter_rpc::EnterInfo& info, std::int32_t version) {
    replace(store, enterpriseKind, key(info.enterId), "", info);
    enter_rpc::EnterVersion stored;
    stored.enterId = info.enterId;
    stored.version = version;
    replace(store, versionKind, key(info.enterId), "", stored);
}

// Taken by value so that the enterprise id can be filled in without altering the caller's record.
void store_department(ServiceStore& store, std::int32_t enterId, enter_rpc::DepartmentInfo department) {
    // The service names the enterprise in every department it sends.
    department.__set_enterpriseId(enterId);
    replace(store, departmentKind, key(enterId, department.deptId), key(enterId), department);
}

// The key is built from the record itself, so enterId, deptId and userNumber must be filled in
// beforehand. It has to match the keys in find_membership and remove_membership, or the row could
// not be found or removed again.
void store_membership(ServiceStore& store, const enter_rpc::DeptMemberInfo& membership) {
    replace(store, membershipKind,
            key(membership.enterId, membership.deptId + "/" + std::to_string(membership.userNumber)),
            key(membership.enterId), membership);
}

// Keyed by enterprise and user, so a user in two enterprises has a card in each, with its own name
// and details.
void store_member_card(ServiceStore& store, const enter_rpc::EnterUserInfo& card) {
    replace(store, cardKind, key(card.enterId, std::to_string(card.userNumber)), key(card.enterId), card);
}

void store_profile(ServiceStore& store, const enter_rpc::UserPublicInfoSearch& profile) {
    replace(store, profileKind, key(profile.userNumber), "", profile);
}

// Erases the department's row alone. Its memberships are rows of their own, which removeDepartment
// removes one by one.
void remove_department(ServiceStore& store, std::int32_t enterId, const std::string& deptId) {
    store.erase(departmentKind, key(enterId, deptId));
}

void remove_membership(ServiceStore& store, std::int32_t enterId, const std::string& deptId,
                       std::int32_t userNumber) {
    store.erase(membershipKind, key(enterId, deptId + "/" + std::to_string(userNumber)));
}

void remove_member_card(ServiceStore& store, std::int32_t enterId, std::int32_t userNumber) {
    store.erase(cardKind, key(enterId, std::to_string(userNumber)));
}

void store_user_enters(ServiceStore& store, std::int32_t userNumber,
                       const std::vector<std::int32_t>& enterIds, std::int32_t masterEnterId,
                       std::int32_t version) {
    // Kept as ids: the answer carries the enterprises as stored when it is made.
    enter_rpc::UserEntersResult list;
    list.__set_enterId(masterEnterId);
    list.__set_version(version);
    std::vector<enter_rpc::EnterInfo> ids;
    for (const auto enterId : enterIds) {
        enter_rpc::EnterInfo info;
        info.enterId = enterId;
        ids.push_back(std::move(info));
    }
    list.__set_result(std::move(ids));
    replace(store, userEntersKind, key(userNumber), "", list);
}

// A user with no stored list gets enterprise 0, version -1 and an empty result. Otherwise the ids
// are looked up now, in their stored order, so later edits to an enterprise show up here. An id
// whose enterprise is not stored is left out: with ids 3 and 9 and only 3 stored, the answer holds
// one enterprise.
enter_rpc::UserEntersResult user_enters_of(const ServiceStore& store, std::int32_t userNumber) {
    enter_rpc::UserEntersResult answer;
    answer.__set_enterId(0);
    answer.__set_version(-1);
    std::vector<enter_rpc::EnterInfo> enterprises;
    if (const auto list = store.find<enter_rpc::UserEntersResult>(userEntersKind, key(userNumber))) {
        answer.__set_enterId(list->enterId);
        answer.__set_version(list->version);
        for (const auto& id : list->result)
            if (auto info = find_enterprise(store, id.enterId)) enterprises.push_back(std::move(*info));
    }
    answer.__set_result(std::move(enterprises));
    return answer;
}

// Changes the master enterprise and keeps the list and its version. For a user without a list a
// new one is created first, so user_enters_of then answers with that record's default version and
// no longer with -1.
void store_user_master(ServiceStore& store, std::int32_t userNumber, std::int32_t masterEnterId) {
    auto list = store.find<enter_rpc::UserEntersResult>(userEntersKind, key(userNumber));
    if (!list) list.emplace();
    list->__set_enterId(masterEnterId);
    replace(store, userEntersKind, key(userNumber), "", *list);
}

std::optional<enter_rpc::EnterUserInfo> find_member_card(const ServiceStore& store, std::int32_t enterId,
                                                         std::int32_t userNumber) {
    return store.find<enter_rpc::EnterUserInfo>(cardKind, key(enterId, std::to_string(userNumber)));
}

// Pairs without a card are skipped, so the answer may be shorter than the request and positions
// need not line up. Callers should match items by the ids in the card.
std::vector<enter_rpc::EnterUserInfoResult> member_card_items(
    const ServiceStore& store, const std::vector<std::pair<std::int32_t, std::int32_t>>& enterUsers) {
    std::vector<enter_rpc::EnterUserInfoResult> items;
    for (const auto& [enterId, userNumber] : enterUsers) {
        auto card = find_member_card(store, enterId, userNumber);
        if (!card) continue;
        enter_rpc::EnterUserInfoResult item;
        item.resultcode = 200;
        item.resultmsg = "ok";
        item.__set_result(std::move(*card));
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<enter_rpc::EnterInfo> find_enterprise(const ServiceStore& store, std::int32_t enterId) {
    return store.find<enter_rpc::EnterInfo>(enterpriseKind, key(enterId));
}

// Lists by kind alone, as enterprises are stored under no parent enterprise.
std::vector<enter_rpc::EnterInfo> enterprises_of(const ServiceStore& store) {
    return store.list<enter_rpc::EnterInfo>(enterpriseKind);
}

// Website, synopsis and extend are marked as set even if the enterprise left them unset, in which
// case they go out with the value the record holds.
enter_rpc::EnterPublicInfo public_card_of(const enter_rpc::EnterInfo& enterprise) {
    enter_rpc::EnterPublicInfo card;
    card.enterId = enterprise.enterId;
    card.enterName = enterprise.enterName;
    card.__set_website(enterprise.website);
    card.__set_synopsis(enterprise.synopsis);
    card.__set_extend(enterprise.extend);
    return card;
}

// Without a version row the answer is 1, so the first raise by push_change gives 2.
std::int32_t enterprise_version(const ServiceStore& store, std::int32_t enterId) {
    const auto stored = store.find<enter_rpc::EnterVersion>(versionKind, key(enterId));
    return stored ? stored->version : 1;
}

std::optional<enter_rpc::DepartmentInfo> find_department(const ServiceStore& store, std::int32_t enterId,
                                                         const std::string& deptId) {
    return store.find<enter_rpc::DepartmentInfo>(departmentKind, key(enterId, deptId));
}

std::optional<enter_rpc::DeptMemberInfo> find_membership(const ServiceStore& store, std::int32_t enterId,
                                                         const std::string& deptId, std::int32_t userNumber) {
    return store.find<enter_rpc::DeptMemberInfo>(membershipKind,
                                                 key(enterId, deptId + "/" + std::to_string(userNumber)));
}

// Finds the rows through the parent key that store_department gave them, not by looking into the
// records.
std::vector<enter_rpc::DepartmentInfo> departments_of(const ServiceStore& store, std::int32_t enterId) {
    return store.list<enter_rpc::DepartmentInfo>(departmentKind, key(enterId));
}

// The list is separate from the store, which lets removeDepartment remove rows while looping over
// it.
std::vector<enter_rpc::DeptMemberInfo> memberships_of(const ServiceStore& store, std::int32_t enterId) {
    return store.list<enter_rpc::DeptMemberInfo>(membershipKind, key(enterId));
}

std::vector<enter_rpc::EnterUserInfo> member_cards_of(const ServiceStore& store, std::int32_t enterId) {
    return store.list<enter_rpc::EnterUserInfo>(cardKind, key(enterId));
}

std::optional<enter_rpc::UserPublicInfoSearch> find_profile(const ServiceStore& store,
                                                            std::int32_t userNumber) {
    return store.find<enter_rpc::UserPublicInfoSearch>(profileKind, key(userNumber));
}

// Gathers the whole directory of one enterprise under its current version, the same number the
// change notices carry. An enterprise with no rows gives empty lists.
enter_rpc::EnterFileInfoSearch enterprise_file(const ServiceStore& store, std::int32_t enterId) {
    enter_rpc::EnterFileInfoSearch file;
    file.version = enterprise_version(store, enterId);
    file.enterId = enterId;
    file.users = member_cards_of(store, enterId);
    file.__set_depts(departments_of(store, enterId));
    file.__set_deptUsers(memberships_of(store, enterId));
    std::vector<enter_rpc::UserPublicInfoSearch> profiles;
    // Profiles are looked up for card holders, so the users must be filled in first. Someone with
    // a membership but no card adds no profile, and a card holder without a stored profile is
    // passed over.
    for (const auto& card : file.users)
        if (auto profile = find_profile(store, card.userNumber)) profiles.push_back(std::move(*profile));
    file.__set_userPublics(std::move(profiles));
    return file;
}

}  // namespace loopback
