/*
 * Gives group command tests a known start state and a way to compare the local rows with it. SetUp
 * runs fresh(), which fills the local tables and the loopback service with matching data and
 * checks the result. Tests then run a command, read the rows back through localState() as a list
 * of "key=value" strings, and compare that with initialState() or with a copy edited by with().
 * The callback from observing() takes the same reading while the command's result is being
 * delivered.
 */
#include "group_command_test_support.h"

#include <algorithm>

namespace clients_test {
namespace {

// These names go into the select as they stand and become the keys of localState(). Their order
// has to match initialState(), because the two lists are compared position by position. The
// inserted update_time and download_time are left out, so a command that changes a timestamp does
// not fail the comparison.
const char* const cardColumns[] = {"group_name",
                                   "user_id",
                                   "avatar",
                                   "bulletin",
                                   "synopsis",
                                   "numbers",
                                   "identity_verification",
                                   "open_invitation",
                                   "attribute",
                                   "group_type",
                                   "enter_id",
                                   "member_invitationFlag",
                                   "all_forbit_talk",
                                   "reminder"};

// Cuts at the first '=', so "member 6001=0:0" gives "member 6001". Without any '=' find returns
// npos and the whole entry is the key, which is the form with() takes as a removal.
std::string keyOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

void GroupCommandsTest::SetUp() {
    GroupClientsTest::SetUp();
    fresh();
}

// Can be called again in the middle of a test, which is how one test runs several cases. Recorded
// calls, deliveries and rows from the previous case are dropped before the new rows go in.
void GroupCommandsTest::fresh() {
    store().clear();
    groups().clear();
    deliveries.clear();
    seenInCallback.clear();
    exec("delete from group_info");
    exec("delete from group_member_info");
    // These values are repeated in initialState(), so a change here needs the same change there.
    // The non-zero ones, such as 77, 5 and -1, let a test notice a column that was reset to zero.
    exec(
        "insert into group_info (group_id, group_name, user_id, avatar, bulletin, synopsis, numbers, "
        "identity_verification, open_invitation, attribute, group_type, enter_id, member_invitationFlag, "
        "all_forbit_talk, reminder, update_time, download_time) values (" +
        std::to_string(local) + ", 'old', " + std::to_string(ownUser) +
        ", 'a0', 'b0', 's0', 3, 0, 0, 0, 0, 77, 0, 5, -1, 1000, 1000)");
    exec("insert into group_member_info (group_id, user_id, member_identity, forbid_talk) values (" +
         std::to_string(local) + ", " + std::to_string(ownUser) + ", 2, 0), (" + std::to_string(local) +
         ", " + std::to_string(member) + ", 0, 0), (" + std::to_string(local) + ", " +
         std::to_string(manager) + ", 1, 0)");
    const auto roleRow = [](std::int32_t user, int role) {
        auto row = serverMember(user);
        row.__set_memberIdentity(
            static_cast<::pro::ferlo::cross::shared::service::GroupMemberIdentity::type>(role));
        return row;
    };
    // The service gets the same roles as the local rows above: 2 for the owner, 0 for the member
    // and 1 for the manager.
    const std::vector rows{roleRow(static_cast<std::int32_t>(ownUser), 2), roleRow(member, 0),
                           roleRow(manager, 1)};
    groups().put_group(serverCard(local, "old"), rows, 4);
    groups().put_group(serverCard(remoteOnly, "remote"), rows, 4);
    // A failure here is fatal and returns from fresh(). During SetUp that also keeps the test body
    // from running on a wrong start state.
    ASSERT_EQ(localState(), initialState());
}

std::vector<std::string> GroupCommandsTest::localState() {
    std::vector<std::string> state;
    // One query per column. A NULL becomes the text 'null' and so stays visible, while a missing
    // card gives no entries for these columns.
    for (const char* name : cardColumns)
        for (auto& value : column(std::string("select ifnull(") + name +
                                  ", 'null') from group_info where group_id = " + std::to_string(local)))
            state.push_back(std::string(name) + "=" + value);
    // Sorting by user_id fixes the position of the entries whatever order the rows were inserted
    // in.
    for (auto& row : column("select 'member ' || user_id || '=' || member_identity || ':' || forbid_talk "
                            "from group_member_info where group_id = " +
                            std::to_string(local) + " order by user_id"))
        state.push_back(row);
    // Adds both counts in a single row, so front() has a value even when the group has no rows. A
    // stored card with three members would give "remote rows=4".
    state.push_back(
        "remote rows=" +
        column("select (select count(*) from group_info where group_id = " + std::to_string(remoteOnly) +
               ") + (select count(*) from group_member_info where group_id = " + std::to_string(remoteOnly) +
               ")")
            .front());
    return state;
}

// Built once and returned by reference, so tests change a copy through with(). The literal 6001
// and 6002 are the values of `member` and `manager`.
const std::vector<std::string>& GroupCommandsTest::initialState() {
    static const std::vector<std::string> state = {"group_name=old",
                                                   "user_id=" + std::to_string(ownUser),
                                                   "avatar=a0",
                                                   "bulletin=b0",
                                                   "synopsis=s0",
                                                   "numbers=3",
                                                   "identity_verification=0",
                                                   "open_invitation=0",
                                                   "attribute=0",
                                                   "group_type=0",
                                                   "enter_id=77",
                                                   "member_invitationFlag=0",
                                                   "all_forbit_talk=5",
                                                   "reminder=-1",
                                                   "member " + std::to_string(ownUser) + "=2:0",
                                                   "member 6001=0:0",
                                                   "member 6002=1:0",
                                                   "remote rows=0"};
    return state;
}

parlo::service::ResultCallback GroupCommandsTest::observing() {
    // The rows are read before the delivery is recorded, so a test that has waited for the
    // delivery finds seenInCallback filled. The callback keeps a pointer to the fixture, which
    // therefore has to outlive the request.
    return [this](std::uint32_t reqid, std::shared_ptr<parlo::service::result::BaseResult> record) {
        seenInCallback = localState();
        deliveries.callback()(reqid, std::move(record));
    };
}

// Takes the list by value, so initialState() stays as it is. For example, {"user_id=6001"} turns
// "user_id=5151" into "user_id=6001" and keeps its position.
std::vector<std::string> with(std::vector<std::string> state, const std::vector<std::string>& changes) {
    for (const auto& change : changes) {
        const auto key = keyOf(change);
        const auto found = std::find_if(state.begin(), state.end(),
                                        [&](const std::string& entry) { return keyOf(entry) == key; });
        // A key with no entry is skipped and not appended, so this function can't add rows to an
        // expectation.
        if (found == state.end()) continue;
        if (change.find('=') == std::string::npos)
            state.erase(found);
        else
            *found = change;
    }
    return state;
}

}  // namespace clients_test
