#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qel::meetroom {

// A member's call state, as the member list shows it.
inline constexpr int32_t MEMBER_OFFLINE = 0;
inline constexpr int32_t MEMBER_UNANSWERED = 1;
inline constexpr int32_t MEMBER_DIALING = 2;
inline constexpr int32_t MEMBER_IN_MEETING = 3;

struct ConfMember {
    std::wstring user_id;  // the numeric id in decimal
    std::wstring name;
    int32_t state = MEMBER_OFFLINE;
    int64_t state_time = 0;  // seconds since 1970, stamped when the state becomes MEMBER_DIALING
};

// One filed room and its member records in the order they were added. A room holds thousands of
// members and each refresh adds or finds every one of them, so the records are also found by user
// id. The records are reached only through the room, which keeps the two in step; their states
// may be changed in place (the index holds the records, not their states).
class ConfRoom {
public:
    int32_t id = 0;
    std::wstring name;

    const std::vector<std::unique_ptr<ConfMember>>& members() const { return members_; }
    // The user's first record; null when the user has none.
    ConfMember* FindMember(const std::wstring& user_id) const;
    // Whether one of the user's records is dialing or in the meeting (neither offline nor unanswered).
    bool HasActiveRecord(const std::wstring& user_id) const;
    ConfMember& AddMember(std::unique_ptr<ConfMember> member);

private:
    std::vector<std::unique_ptr<ConfMember>> members_;
    std::unordered_map<std::wstring, std::vector<ConfMember*>> records_of_user_;
};

}  // namespace qel::meetroom
