#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mirvo_update/dlg_main.h"
#include "updater_tree.h"

// An install tree with bin/a.dll installed and bin/Mirvo marking its start in top()/"started",
// the toolkit's skins and language from the source tree, and runs of the updater window over it.
class UpdaterWindow : public UpdaterTree {
protected:
    void SetUp() override;

    std::filesystem::path root() const { return std::filesystem::path(state.folders.install_root); }

    // A plan of one archive patching bin/a.dll (its MD5, or `md5_override`), with `special` as
    // the special program when given.
    void save_plan(const std::wstring& md5_override = L"", const std::filesystem::path& special = {}) const;
    // A plan of `archives` in that order with their MD5s (or `md5_override` for each), the
    // special program `special` when given, and the download page `installation_url`.
    void save_plan_for(const std::vector<std::filesystem::path>& archives, const std::wstring& md5_override,
                       const std::filesystem::path& special, const std::wstring& installation_url) const;
    // A plan whose special program holds the run at status 5 (at most 10 s) until the returned
    // file exists.
    std::filesystem::path save_held_plan() const;
    // Runs the window until it has gone; the status it ended with. `running` is called once the
    // run has reached `status`.
    int32_t run_window(int32_t status = -1, const std::function<void(mirvo_update::dlg_main&)>& running = {});
};
