#pragma once

// What the group handlers share over the global data: the card and member conversions, the
// record a card is written into, the follow-up requests they start, and posting.

#include <cstdint>
#include <string>

#include "interface/ipemo_op.h"
#include "interface/pub/iimgroup.h"
#include "parlo/types/group.h"

namespace qel::pub {

// The service's success code (RESULT_SUCCESS); any other code is a failure.
inline constexpr std::int32_t kGroupSuccess = 200;

// The frame's site of a GroupServiceHandler callback ("GroupServiceHandler::OnAddGroup").
#define QEL_GROUP_SITE(handler) QEL_CALLBACK_SITE(L"GroupServiceHandler::" #handler)

// Copies a card into a group record (card_loaded set; members and members_complete untouched).
void FillTribeInfo(const parlo::types::GroupInfo& card, qel::glb::itribe_info& record);

// Which fields of the service's member record a new member record takes: all of them, or, for
// the members of a group just created, only the number, the nickname and the identity.
enum class MemberFields { all, creation };

// Adds one member to `group` (a new record keeps a known member unless `replace`) and hands
// the member's user record to the user list: its nickname is the member's when that is not empty
// and either `nameRuleType` is an ordinary group (0) or the user has no name yet. False when no
// member record can be made.
bool StoreMember(qel::glb::itribe_info& group, const parlo::types::GroupMember& member, bool replace,
                 std::int32_t nameRuleType, MemberFields fields = MemberFields::all);

// A copy of the cached record of `groupNumber`, else a new empty record; null when neither
// can be had. The caller releases it.
qel::glb::itribe_info* CachedCopyOrNewGroup(std::uint32_t groupNumber);
// A new empty record, or null.
qel::glb::itribe_info* NewGroupRecord();
qel::glb::itribe_member_info* NewMemberRecord();
qel::glb::iuser_info* NewUserRecord();

// The requests the handlers start for what they cannot apply themselves: the group facade,
// unless a test put a stand-in (null restores the facade).
IImGroup& groupFollowUps();
void setGroupFollowUps(IImGroup* standIn);

// Posts an event without payload (type 3: a cache change; type 0: an answer).
void postDataChange(std::int32_t event, std::intptr_t wparam, std::intptr_t lparam);
void postAnswer(std::int32_t event, std::intptr_t wparam, std::intptr_t lparam);

// Holds the tribe manager's lock for a scope; `group(n)` is the cached record (no reference)
// or null. Without a tribe manager nothing is cached.
class TribeLock {
public:
    TribeLock();
    ~TribeLock();
    TribeLock(const TribeLock&) = delete;
    TribeLock& operator=(const TribeLock&) = delete;

    qel::glb::itribe_mgr* manager() const { return tribes_; }
    qel::glb::itribe_info* group(std::uint32_t groupNumber) const;

private:
    qel::glb::itribe_mgr* tribes_;
};

// The group number as decimal text ("%u").
std::wstring NumberText(std::uint32_t number);

}  // namespace qel::pub
