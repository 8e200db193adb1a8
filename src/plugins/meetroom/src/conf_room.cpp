/*
 * Finds members through the per-user index alone; AddMember fills that index and the owning list
 * together, so an indexed id has at least one record and front() never meets an empty vector.
 */
#include "conf_room.h"

#include <algorithm>

namespace qel::meetroom {

ConfMember* ConfRoom::FindMember(const std::wstring& user_id) const {
    const auto found = records_of_user_.find(user_id);
    return found == records_of_user_.end() ? nullptr : found->second.front();
}

bool ConfRoom::HasActiveRecord(const std::wstring& user_id) const {
    const auto found = records_of_user_.find(user_id);
    return found != records_of_user_.end() &&
           std::any_of(found->second.begin(), found->second.end(), [](const ConfMember* member) {
               return member->state != MEMBER_OFFLINE && member->state != MEMBER_UNANSWERED;
           });
}

ConfMember& ConfRoom::AddMember(std::unique_ptr<ConfMember> member) {
    ConfMember& added = *member;
    // The raw pointer stays good after the move and as members_ grows, because the unique_ptr
    // moves and the record does not.
    records_of_user_[added.user_id].push_back(&added);
    members_.push_back(std::move(member));
    return added;
}

}  // namespace qel::meetroom
