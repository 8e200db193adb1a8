#include "peers/loopback/stored_groups.h"

#include <string>

namespace loopback {
namespace {

constexpr const char* cardKind = "group_card";
constexpr const char* memberKind = "group_member";

}  // namespace

void store_group(ServiceStore& store, const group_rpc::GroupInfo& card,
                 const std::vector<group_rpc::GroupMember>& members) {
    const std::string group = std::to_string(card.groupNumber);
    store.erase(cardKind, group);
    store.erase(memberKind, group);
    store.put(cardKind, group, std::string(), card);
    for (const auto& member : members) store.put(memberKind, group, group, member);
}

void load_groups(const ServiceStore& store, GroupStore& groups) {
    for (const auto& card : store.list<group_rpc::GroupInfo>(cardKind))
        groups.put_group(card,
                         store.list<group_rpc::GroupMember>(memberKind, std::to_string(card.groupNumber)), 1);
}

bool save_groups(ServiceStore& store, const GroupStore& groups) {
    return store.in_transaction([&] {
        for (const auto& card : store.list<group_rpc::GroupInfo>(cardKind)) {
            store.erase(cardKind, std::to_string(card.groupNumber));
            store.erase(memberKind, std::to_string(card.groupNumber));
        }
        for (const auto& card : groups.cards())
            store_group(store, card,
                        groups.members(card.groupNumber).value_or(std::vector<group_rpc::GroupMember>()));
    });
}

}  // namespace loopback
