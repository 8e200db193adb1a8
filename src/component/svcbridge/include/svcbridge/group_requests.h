#pragma once

// The group operations that do more than run their table row: creating a group, the group
// record, the user's group list and the two cache lookups. Each takes the SDK function to call
// (the facade passes its row's, tests a recorder with the same parameters).

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>

#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "svcbridge/group_change_count.h"
#include "svcbridge/group_globals.h"
#include "svcbridge/group_request_table.h"

namespace qel::pub::group_requests {

// One line at the refusal level: `operation` found no tribe manager and started nothing.
void LogNoTribeManager(const wchar_t* operation);

// Trims the caller's name in place and leaves the signed-in user out of a copy of the members;
// the caller's list stays as it was.
template <class Sdk>
std::uint32_t AddGroupWith(Sdk sdk, std::wstring& groupName, std::int16_t internal, std::uint32_t enterId,
                           bool openInvitation, const std::wstring& avatar,
                           const std::list<std::uint32_t>& userNumbers) {
    groupName = TrimSpaces(groupName);
    const std::uint32_t self = signedInUserNumber();
    if (self == 0 || std::find(userNumbers.begin(), userNumbers.end(), self) == userNumbers.end())
        return IssueWith<table::AddGroup>(sdk, groupName, internal, enterId, openInvitation, avatar,
                                          userNumbers);
    std::list<std::uint32_t> others = userNumbers;
    others.remove(self);
    return IssueWith<table::AddGroup>(sdk, groupName, internal, enterId, openInvitation, avatar, others);
}

// Every call reaches the SDK, which joins an equal running request itself; no retry is offered.
// The request files the group's change count read before sending; a call that joined a running
// request keeps that request's count, since its answer was read when that one was sent.
template <class Sdk>
std::uint32_t GetGroupInfoWith(Sdk sdk, std::uint32_t groupNumber, std::int32_t fetchMembers) {
    using R = table::GetGroupInfo;
    std::uint64_t sentUnder = groupChangeCount(groupNumber);
    const std::uint32_t id = sdk(groupNumber, R::handler);
    if (const auto running = requestMgr().FiledRequest(id); running && running->name == R::name)
        sentUnder = std::min(sentUnder, running->Get<std::uint64_t>(2));
    requestMgr().AddRequest(id, MakeParamList(groupNumber, fetchMembers, sentUnder), R::name);
    return id;
}

// Marks the list as being fetched (also when an open request answers the call), then runs the row.
template <class Sdk>
std::uint32_t GetUserGroupsWith(Sdk sdk) {
    qel::glb::itribe_mgr* tribes = tribeManager();
    if (!tribes) {
        LogNoTribeManager(L"GetUserGroups");
        return 0;
    }
    tribes->set_list_state(0);
    return IssueWith<table::GetUserGroups>(sdk);
}

// A cached copy of the member, else a GetGroupMember request (joined while one is open).
template <class Sdk>
bool GetGroupMemberCachedOrFetchWith(Sdk sdk, std::uint32_t groupNumber, std::uint32_t userNumber,
                                     qel::glb::itribe_member_info** out) {
    qel::glb::itribe_mgr* tribes = tribeManager();
    if (!tribes) {
        LogNoTribeManager(L"GetGroupMemberCachedOrFetch");
        return false;
    }
    if (tribes->get_tribe_member_info(groupNumber, userNumber, out)) return true;
    IssueWith<table::GetGroupMember>(sdk, groupNumber, userNumber);
    return false;
}

// The member's display name; `out` receives a string to release in every case.
template <class Sdk>
bool GetGroupMemberInfoCachedOrFetchWith(Sdk sdk, std::uint32_t groupNumber, std::uint32_t userNumber,
                                         qel::kx::istr** out) {
    qel::glb::itribe_mgr* tribes = tribeManager();
    if (!tribes) {
        LogNoTribeManager(L"GetGroupMemberInfoCachedOrFetch");
        if (out) *out = new qel::kx::str_impl;
        return false;
    }
    if (tribes->get_member_name(groupNumber, userNumber, out)) return true;
    IssueWith<table::GetGroupMember>(sdk, groupNumber, userNumber);
    return false;
}

}  // namespace qel::pub::group_requests
