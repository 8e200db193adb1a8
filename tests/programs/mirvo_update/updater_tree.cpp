/*
 * Builds the throwaway install tree of the updater tests and reads back what a run left in it. The
 * constructor makes bin/, then init() fills state.folders from it; the log helpers look under the
 * data root found there, so init() has to come first.
 */
#include "updater_tree.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "mirvo_update/update_folders.h"
#include "update_log_reader.h"

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary: the file is closed before the function returns, so a program
    // started next sees all the bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

UpdaterTree::UpdaterTree() {
    std::filesystem::create_directories(bin());
}

void UpdaterTree::write_root_data_path(const std::string& value) const {
    write_bytes(bin() / "tolv.ini", "[tolv]\nroot_data_path=" + value + "\n");
}

void UpdaterTree::init() {
    ASSERT_TRUE(mirvo_update::init_path(program_folder(), state.folders));
}

std::vector<std::wstring> UpdaterTree::log_lines() const {
    return update_log_lines(std::filesystem::path(state.folders.data_root + L"log/"), "mirvo_update");
}

bool UpdaterTree::logged(const std::wstring& line) const {
    const auto lines = log_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
