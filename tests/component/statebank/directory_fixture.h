#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interface/directory_interface.h"
#include "interface/module_ids.h"
#include "null_ent_facade.h"
#include "statebank_fixture.h"

// The SDK bridge's enterprise facade as the directory reaches it through the host: it records
// every request and answers nothing.
class recording_ent_facade : public null_ent_facade {
public:
    uint32_t GetEnterInfo(uint32_t ent_id) override {
        enterprises.push_back(ent_id);
        return 1;
    }
    uint32_t GetEnterUserInfo(uint32_t ent_id, uint32_t user_id) override {
        members.emplace_back(ent_id, user_id);
        return 1;
    }

    std::vector<uint32_t> enterprises;
    std::vector<std::pair<uint32_t, uint32_t>> members;
};

// The registered module with the recording facade behind the host, and helpers that turn the
// containers the directory hands out into values (releasing them).
class DirectoryTest : public StatebankTest {
protected:
    void SetUp() override {
        StatebankTest::SetUp();
        host_.set_finder([this](void** out, const std::wstring& module_id, const std::wstring& name) {
            if (module_id != qel::kx::module_ids::svcbridge || name != L"IImEnt") return false;
            *out = static_cast<qel::pub::IImEnt*>(&bridge_);
            return true;
        });
    }

    qel::glb::ienterprise_mgr* directory() { return manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr"); }

    // A cached enterprise whose own id field is set, as the bridge leaves it.
    qel::glb::ienterprise_info* enterprise(uint32_t ent_id) {
        qel::glb::ienterprise_info* made = directory()->add_ent(ent_id, false);
        EXPECT_NE(made, nullptr);
        made->set_ent_id(static_cast<int32_t>(ent_id));
        return made;
    }

    static std::vector<std::wstring> taken(qel::kx::ivec_str* list) {
        std::vector<std::wstring> values;
        if (!list) return values;
        values = *list->data();
        list->release();
        return values;
    }
    static std::vector<uint32_t> taken(qel::kx::ivec_uint32* list) {
        std::vector<uint32_t> values;
        if (!list) return values;
        values = *list->data();
        list->release();
        return values;
    }
    static std::set<std::wstring> as_set(const std::vector<std::wstring>& values) {
        return {values.begin(), values.end()};
    }
    static std::vector<std::wstring> children(qel::glb::idepart_info* department) {
        return *department->child_ids->data();
    }
    static std::vector<uint32_t> members(qel::glb::idepart_info* department) {
        return *department->member_ids->data();
    }

    // How many log lines are `text` at `level`.
    int logged(int32_t level, const std::wstring& text) {
        const std::wstring line = std::to_wstring(level) + L" " + text;
        const auto lines = host_.log.lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    recording_ent_facade bridge_;
};
