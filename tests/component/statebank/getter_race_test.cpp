// Every getter of shared global data run against its writer on a second thread, as the UI thread
// reads what the SDK's threads store. Under ThreadSanitizer a getter that reads without the lock
// its writers take (or a single flag that is not atomic) is a reported race, which fails the
// row's case; in the other builds the rows still check that reader and writer finish with the
// last value. A new getter of these managers or records gets a row here.
#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "interface/presence_restore.h"
#include "statebank/enterprise_mgr_impl.h"
#include "statebank/tribe_mgr_impl.h"
#include "statebank/tribe_records.h"
#include "statebank/users.h"
#include "statebank_fixture.h"

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer calls this for every report it prints (suppressed ones aside).
static std::atomic<int> sanitizer_reports{0};
extern "C" __attribute__((visibility("default"))) void __tsan_on_report(const void*) {
    ++sanitizer_reports;
}
static int reports_so_far() {
    return sanitizer_reports.load();
}
#else
static int reports_so_far() {
    return 0;
}
#endif

namespace {

using qel::glb::ienterprise_info;
using qel::glb::itribe_info;

constexpr int kWrites = 400;

// The managers and the two cached records the rows use, found once per case.
struct race_bank {
    qel::glb::itribe_mgr* tribes;
    qel::glb::ienterprise_mgr* enterprises;
    qel::glb::iuser_auth_mgr* authority;
    qel::glb::iuser_status_mgr* presence;
    qel::glb::iuser_lst_mgr* users;
    qel::glb::icommon_data_mgr* common;
    itribe_info* group;           // cached group 10
    ienterprise_info* directory;  // cached enterprise 7
};

// `write(i)` stores the i-th value; `read()` runs the getter and answers what it read, and
// `last` is what it answers once every write is done.
struct getter_row {
    const char* name;
    std::function<void(race_bank&, int)> write;
    std::function<int64_t(race_bank&)> read;
    int64_t last;
};

void PrintTo(const getter_row& row, std::ostream* out) {
    *out << row.name;
}

itribe_info* race_group(uint32_t id) {
    auto* record = new statebank::tribe_info;
    record->tribe_id = id;
    record->tribe_name->assign((L"group " + std::to_wstring(id)).c_str());
    record->tribe_type = 0;
    return record;
}

void race_member(itribe_info* group, uint32_t user_id, int32_t role) {
    held<qel::glb::itribe_member_info> member{new statebank::tribe_member_info};
    member.object->user_id = user_id;
    member.object->member_identity = role;
    group->add_member_info(user_id, member.object, nullptr, true);
}

const std::vector<getter_row>& getter_rows() {
    static const std::vector<getter_row> table = {
        {"tribe_count", [](race_bank& b, int i) { b.tribes->add_tribe(race_group(100 + i), false); },
         [](race_bank& b) -> int64_t { return b.tribes->get_tribe_count(); }, kWrites + 1},
        {"tribe_list_state", [](race_bank& b, int i) { b.tribes->set_list_state(i); },
         [](race_bank& b) -> int64_t { return b.tribes->get_list_state(); }, kWrites - 1},
        {"tribe_state", [](race_bank& b, int i) { b.tribes->set_state(i); },
         [](race_bank& b) -> int64_t { return b.tribes->get_state(); }, kWrites - 1},
        {"group_member_count", [](race_bank& b, int i) { race_member(b.group, 1000 + i, 1); },
         [](race_bank& b) -> int64_t { return b.group->get_member_count(); }, kWrites},
        {"group_member_role", [](race_bank& b, int i) { race_member(b.group, 5, i); },
         [](race_bank& b) -> int64_t {
             int32_t role = -1;
             b.group->get_member_role(5, &role);
             return role;
         },
         kWrites - 1},
        {"group_full_flag", [](race_bank& b, int i) { b.group->set_full_flag(static_cast<uint8_t>(i % 2)); },
         [](race_bank& b) -> int64_t { return b.group->get_full_flag(); }, (kWrites - 1) % 2},
        {"group_copied_into",
         [](race_bank& b, int i) {
             held<itribe_info> source{race_group(10)};
             race_member(source.object, 2000 + i, 1);
             b.group->copy_from(source.object);
         },
         [](race_bank& b) -> int64_t { return b.group->get_member_count(); }, 1},
        {"enterprise_count", [](race_bank& b, int i) { b.enterprises->add_ent(100 + i, false); },
         [](race_bank& b) -> int64_t { return b.enterprises->get_ent_count(); }, kWrites + 1},
        {"enterprise_master", [](race_bank& b, int i) { b.enterprises->set_master_ent(i); },
         [](race_bank& b) -> int64_t { return b.enterprises->get_master_ent(); }, kWrites - 1},
        {"enterprise_int_value", [](race_bank& b, int i) { b.enterprises->set_int_value(3, i); },
         [](race_bank& b) -> int64_t { return b.enterprises->get_int_value(3); }, kWrites - 1},
        {"enterprise_pending_count",
         [](race_bank& b, int i) { b.enterprises->set_pending_count(7, L"1", i); },
         [](race_bank& b) -> int64_t { return b.enterprises->get_pending_count(7, L"1"); }, kWrites - 1},
        {"directory_employee_count",
         [](race_bank& b, int i) { b.directory->add_emp(1000 + i, nullptr, 0, 0, nullptr, nullptr); },
         [](race_bank& b) -> int64_t { return b.directory->get_employee_count(); }, kWrites},
        {"directory_depart_count",
         [](race_bank& b, int i) { b.directory->add_dep(std::to_wstring(1 + i).c_str(), nullptr, nullptr); },
         [](race_bank& b) -> int64_t { return b.directory->get_depart_count(); }, kWrites},
        {"directory_loaded_flag",
         [](race_bank& b, int i) { b.directory->set_loaded_flag(static_cast<uint8_t>(i % 2)); },
         [](race_bank& b) -> int64_t { return b.directory->get_loaded_flag(); }, (kWrites - 1) % 2},
        {"directory_ready_flag",
         [](race_bank& b, int i) { b.directory->set_ready_flag(static_cast<uint8_t>(i % 2)); },
         [](race_bank& b) -> int64_t { return b.directory->get_ready_flag(); }, (kWrites - 1) % 2},
        {"auth_flag", [](race_bank& b, int i) { b.authority->set_auth_flag(i % 2 == 0); },
         [](race_bank& b) -> int64_t { return b.authority->get_auth_flag(); }, (kWrites - 1) % 2 == 0},
        {"auth_entry", [](race_bank& b, int i) { b.authority->set_auth(1, L"create", i % 2); },
         [](race_bank& b) -> int64_t { return b.authority->has_auth(1, L"create"); }, (kWrites - 1) % 2},
        {"presence_status", [](race_bank& b, int i) { b.presence->set_status(11, i % 4); },
         [](race_bank& b) -> int64_t { return b.presence->get_status(11); }, (kWrites - 1) % 4},
        {"presence_to_restore",
         [](race_bank& b, int i) { qel::glb::keep_presence_to_restore(*b.presence, i % 5); },
         [](race_bank& b) -> int64_t { return qel::glb::read_presence_to_restore(*b.presence); },
         (kWrites - 1) % 5},
        {"user_list_nickname",
         [](race_bank& b, int i) {
             held<qel::glb::iuser_info> user{new statebank::user_info_impl};
             user.object->user_id = 20;
             user.object->nickname->assign(std::to_wstring(i).c_str());
             b.users->update_user(user.object, true);
         },
         [](race_bank& b) -> int64_t { return std::stoll(L"0" + b.users->get_user_record(20)); },
         kWrites - 1},
        {"common_kept_text", [](race_bank& b, int i) { b.common->set_narrow_a(std::to_string(i).c_str()); },
         [](race_bank& b) -> int64_t { return std::stoll("0" + b.common->get_narrow_a()); }, kWrites - 1},
        {"common_kept_number", [](race_bank& b, int i) { b.common->set_int_a(i); },
         [](race_bank& b) -> int64_t { return b.common->get_int_a(); }, kWrites - 1},
    };
    return table;
}

class GetterRaces : public StatebankTest, public ::testing::WithParamInterface<getter_row> {
protected:
    race_bank found() {
        race_bank b{manager<qel::glb::itribe_mgr>(L"itribe_mgr"),
                    manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr"),
                    manager<qel::glb::iuser_auth_mgr>(L"iuser_auth_mgr"),
                    manager<qel::glb::iuser_status_mgr>(L"iuser_status_mgr"),
                    manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"),
                    manager<qel::glb::icommon_data_mgr>(L"icommon_data_mgr"),
                    nullptr,
                    nullptr};
        b.tribes->add_tribe(race_group(10), false);
        b.group = b.tribes->find_tribe(10);
        b.directory = b.enterprises->add_ent(7, false);
        b.directory->set_ent_id(7);
        b.directory->add_dep(L"0", nullptr, nullptr);
        return b;
    }
};

TEST_P(GetterRaces, TheGetterReadsUnderItsWritersLock) {
    const getter_row& row = GetParam();
    race_bank b = found();
    const int reports_before = reports_so_far();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) row.write(b, i);
        written = true;
    });
    // The getter runs for as long as the writer does (once at least), so its reads meet writes.
    do {
        row.read(b);
    } while (!written);
    writer.join();
    EXPECT_EQ(reports_so_far(), reports_before) << row.name << ": the getter races with its writer";
    EXPECT_EQ(row.read(b), row.last);
}

INSTANTIATE_TEST_SUITE_P(Managers, GetterRaces, ::testing::ValuesIn(getter_rows()),
                         [](const ::testing::TestParamInfo<getter_row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
