// A whole update run over a temporary install tree: its statuses, percent and outcomes.
#include "mirvo_update/update_engine.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "mirvo_update/patch_install.h"
#include "mirvo_update/update_plan_reader.h"
#include "patch_zip.h"
#include "update_files/update_files.h"
#include "updater_tree.h"
#include "winport/registry.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

class UpdateEngine : public UpdaterTree {
protected:
    void SetUp() override {
        init();
        write_bytes(root() / "bin/a.dll", "installed a");
        write_bytes(root() / "bin/b.dll", "installed b");
        plan.target_version = L"9.2.0";
        plan.installation_url = L"https://example.org/download";
    }

    fs::path root() const { return fs::path(state.folders.install_root); }
    fs::path update_folder() const { return fs::path(state.folders.update_folder); }
    std::wstring md5_of(const fs::path& path) const {
        return *ferlo::file_md5_upper(widen(path.string()), nullptr);
    }

    // Writes the archive into the update folder and lists it in the plan with its MD5.
    fs::path add_archive(const std::string& name, const std::vector<zip_entry_spec>& entries) {
        const fs::path archive = update_folder() / name;
        write_zip(archive, entries);
        plan.update_list.push_back(
            {widen(archive.string()), L"", md5_of(archive), static_cast<double>(fs::file_size(archive))});
        return archive;
    }
    void save_plan() const {
        ASSERT_TRUE(ferlo::save_file_unicode(state.folders.update_folder + L"update_step_list.json",
                                             ferlo::plan_json(plan)));
    }
    static wait_timing no_wait() {
        wait_timing timing;
        timing.sleep = [](std::chrono::milliseconds) {};
        return timing;
    }

    ferlo::update_plan plan;
};

TEST_F(UpdateEngine, EachStepEarnsItsShare) {
    add_archive("one.zip", {{"bin/a.dll", "patched a"}});
    add_archive("two.zip", {{"bin/b.dll", "patched b"}, {"bin/c.dll", "new c"}});
    save_plan();

    ASSERT_TRUE(check_update_file(state));
    EXPECT_EQ(state.percent(), 30);
    EXPECT_EQ(state.bytes_verified, state.total_bytes);
    ASSERT_TRUE(wait_process_exit(state, no_wait()));
    EXPECT_EQ(state.percent(), 50);
    ASSERT_TRUE(unzip(state));
    EXPECT_EQ(state.percent(), 95);
}

TEST_F(UpdateEngine, ASuccessfulRunReplacesTheFilesAndLeavesNoUpdateFolder) {
    add_archive("one.zip", {{"bin/a.dll", "patched a"}, {"bin/c.dll", "new c"}});
    save_plan();

    update_thread(state, no_wait());

    EXPECT_EQ(state.status(), e_update_status_succ);
    EXPECT_EQ(state.percent(), 100);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
    EXPECT_EQ(read_bytes(root() / "bin/c.dll"), "new c");
    EXPECT_FALSE(fs::exists(update_folder()));
    EXPECT_TRUE(logged(L"dlg_main::special_op() no special_op!"));
}

TEST_F(UpdateEngine, AFileOfAnotherDigestFailsBeforeAnythingIsTouched) {
    struct {
        const char* name;
        bool spoil_special;
    } cases[] = {{"a listed archive", false}, {"the special program", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plan.update_list.clear();
        const fs::path archive = add_archive("one.zip", {{"bin/a.dll", "patched a"}});
        const fs::path special = update_folder() / "special";
        write_bytes(special, "#!/bin/sh\n");
        plan.update_special = ferlo::patch_info{widen(special.string()), L"", md5_of(special), 1};
        if (c.spoil_special) {
            write_bytes(special, "#!/bin/sh\nexit 1\n");
        } else {
            plan.update_list[0].md5 = std::wstring(32, L'0');
        }
        save_plan();
        update_state run;
        run.folders = state.folders;

        update_thread(run, no_wait());

        EXPECT_EQ(run.status(), e_update_status_failed);
        EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
        EXPECT_TRUE(fs::exists(archive));
    }
}

// The percent after each progress report of the hashing, as the window would read it.
class recorded_progress : public IStatusCallback {
public:
    explicit recorded_progress(update_state& state) : state_(state), progress_(state) {}
    int32_t on_progress(uint64_t bytes_done, uint64_t file_size) override {
        const int32_t result = progress_.on_progress(bytes_done, file_size);
        shown.push_back(state_.percent());
        return result;
    }
    std::vector<int32_t> shown;

private:
    update_state& state_;
    verification_progress progress_;
};

TEST_F(UpdateEngine, APlanSizeBelowTheFilesOwnKeepsThePercentWithinItsShare) {
    for (const double planned_size : {1e-300, 0.5, 1.0}) {
        SCOPED_TRACE(planned_size);
        plan.update_list.clear();
        add_archive("one.zip", {{"bin/a.dll", std::string(200000, 'a')}});
        plan.update_list[0].size = planned_size;
        save_plan();
        update_state run;
        run.folders = state.folders;
        run.base_percent = 20;
        ASSERT_TRUE(load_update_plan(run));
        recorded_progress progress(run);

        ASSERT_TRUE(check_file(run, run.update_list[0], &progress));
        ASSERT_FALSE(progress.shown.empty());
        for (const int32_t shown : progress.shown) {
            EXPECT_GE(shown, 20);
            EXPECT_LE(shown, 50);
        }
    }
}

TEST_F(UpdateEngine, ALowerCaseDigestMatches) {
    add_archive("one.zip", {{"bin/a.dll", "patched a"}});
    plan.update_list[0].md5 = ferlo::ascii_lower(plan.update_list[0].md5);
    save_plan();
    EXPECT_TRUE(check_update_file(state));
}

TEST_F(UpdateEngine, AnArchiveReplacedAfterItsCheckIsNeverInstalled) {
    const fs::path archive = add_archive("one.zip", {{"bin/a.dll", "checked"}});
    save_plan();
    ASSERT_TRUE(check_update_file(state));
    const fs::path other = update_folder() / "other.zip";
    write_zip(other, {{"bin/a.dll", "swapped"}});
    fs::rename(other, archive);

    ASSERT_TRUE(unzip(state));
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "checked");
}

TEST_F(UpdateEngine, AFailedRunIsUndone) {
    const fs::path archive =
        add_archive("one.zip", {{"bin/a.dll", "patched a"}, {"bin/b.dll", std::string(300, 'b')}});
    save_plan();
    ASSERT_TRUE(check_update_file(state));
    // The checked copy is spoiled in place: its CRC no longer holds.
    spoil_entry_data(archive, std::string(300, 'b'));

    EXPECT_FALSE(unzip(state));
    undo_update(state);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
    EXPECT_EQ(read_bytes(root() / "bin/b.dll"), "installed b");
    EXPECT_FALSE(fs::exists(update_folder()));
}

TEST_F(UpdateEngine, TheVersionRecordIsReplacedNeverCreated) {
    const std::wstring key_path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirvo";
    const auto hive = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    ASSERT_TRUE(hive);
    state.target_version = L"9.2.0";

    write_reg_ver(state, L"Mirvo");
    EXPECT_FALSE(hive->open_subkey(key_path));
    const auto key = hive->create_subkey(key_path);
    ASSERT_TRUE(key);
    write_reg_ver(state, L"Mirvo");
    EXPECT_FALSE(key->get_string(L"DisplayVersion"));

    ASSERT_TRUE(key->set_string(L"DisplayVersion", L"9.1.0"));
    write_reg_ver(state, L"Mirvo");
    EXPECT_EQ(key->get_string(L"DisplayVersion"), L"9.2.0");
}

}  // namespace
