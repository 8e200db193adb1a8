#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mirvo_update/update_state.h"
#include "temp_folder.h"

// An install tree (app/bin/) with its own home, configuration and runtime folders, so the
// documents folder, the data root and the window channel are the test's.
class UpdaterTree : public ::testing::Test {
protected:
    UpdaterTree();

    std::filesystem::path app() const { return top_.path() / "app"; }
    std::filesystem::path bin() const { return app() / "bin"; }
    std::wstring program_folder() const { return widen(bin().string()) + L"/"; }
    // The default data root: the documents folder's "Mirvo9 Files/".
    std::filesystem::path default_root() const { return home_.path() / "Documents" / "Mirvo9 Files"; }
    std::filesystem::path documents() const { return home_.path() / "Documents"; }
    std::filesystem::path top() const { return top_.path(); }

    void write_root_data_path(const std::string& value) const;
    // init_path over bin/, which must succeed.
    void init();
    // The updater log's lines in the state's data root.
    std::vector<std::wstring> log_lines() const;
    bool logged(const std::wstring& line) const;

    mirvo_update::update_state state;

private:
    TempFolder top_;
    TempFolder home_{"HOME"};
    TempFolder config_{"XDG_CONFIG_HOME"};
    TempFolder runtime_{"XDG_RUNTIME_DIR"};
};

// Writes `bytes` to `path`, creating its folders.
void write_bytes(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string read_bytes(const std::filesystem::path& path);
