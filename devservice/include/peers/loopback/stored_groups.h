#pragma once

#include <vector>

#include "peers/loopback/group_store.h"
#include "peers/loopback/service_store.h"

// The groups a store keeps for the program: each card with its member rows, which the program
// puts into its GroupStore when it starts and writes back when it stops (so groups made, changed
// or removed by clients survive a clean restart; their change logs start again at version 1).
namespace loopback {

// Replaces what the store held for the card's group.
void store_group(ServiceStore& store, const group_rpc::GroupInfo& card,
                 const std::vector<group_rpc::GroupMember>& members);
// Every stored group, at version 1, in the order stored.
void load_groups(const ServiceStore& store, GroupStore& groups);
// Replaces the stored groups with the GroupStore's live ones, in one transaction; false (the
// stored groups kept) when the store fails.
bool save_groups(ServiceStore& store, const GroupStore& groups);

}  // namespace loopback
