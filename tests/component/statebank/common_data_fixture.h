/*
 * Prepares folders, host paths and an event recorder around the shared state bank set-up, so that
 * tests can drive the common data manager and see which downloads it asks for. Posted events reach
 * a sink that copies their texts, releases the list and keeps the events with id 21241. Tests read
 * that record as a copy, and the sink and the readers share one mutex. The sink refers to the
 * fixture itself, so it has to be removed before the fixture goes away.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "interface/ipemo_op.h"
#include "statebank_fixture.h"

// The module's common data with the real stores: faces in "faces/", the install data in
// "install/", Version.ini in the program folder; the download events it posts are recorded.
class CommonDataTest : public StatebankTest {
protected:
    struct download {
        int32_t type;
        intptr_t wparam;
        std::vector<std::wstring> items;  // id, address, file
    };

    void SetUp() override {
        std::filesystem::create_directories(folder_ / "faces");
        std::filesystem::create_directories(folder_ / "install");
        host_.paths[qel::kx::path_account_visualize] = folder_.wide("faces");
        host_.paths[qel::kx::path_data] = folder_.wide("install");
        // Paths and sink are in place before the base set-up, so whatever it starts already finds
        // them.
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param* param) {
                auto* items = param ? static_cast<qel::kx::ivec_str*>(param->obj2) : nullptr;
                std::vector<std::wstring> texts;
                if (items) {
                    for (items->move_first(); !items->is_end(); items->move_next())
                        texts.emplace_back(items->get());
                    // The sink owns the list it receives and must release it. The texts were
                    // copied first, so the record outlives it.
                    items->release();
                }
                // The filter comes after the release, so the lists of other events are not leaked.
                if (id != 21241) return;
                std::lock_guard hold(lock_);
                downloads_.push_back({type, wparam, texts});
            });
        StatebankTest::SetUp();
    }
    void TearDown() override {
        StatebankTest::TearDown();
        // Removed after the base tear-down, so events posted while it runs still have their lists
        // released.
        host_.set_event_sink({});
    }

    qel::glb::icommon_data_mgr* data() { return manager<qel::glb::icommon_data_mgr>(L"icommon_data_mgr"); }
    qel::glb::iuser_mgr* users() { return manager<qel::glb::iuser_mgr>(L"iuser_mgr"); }

    void write_version_ini(const std::string& body) {
        std::ofstream(path("Version.ini")) << "[VersionInfo]\n" << body;
    }
    void write_bytes(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line-end bytes unchanged. The temporary stream closes at the end of
        // the statement, so the file is complete on return.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read_bytes(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The text of a string object handed out, released.
    static std::wstring take(qel::kx::istr* text) {
        // A null pointer gets a text of its own, so tests can tell it from an empty string object.
        if (!text) return L"<none>";
        std::wstring value = text->c_str();
        text->release();
        return value;
    }
    std::vector<download> downloads() {
        std::lock_guard hold(lock_);
        return downloads_;
    }

private:
    std::mutex lock_;
    std::vector<download> downloads_;
};
