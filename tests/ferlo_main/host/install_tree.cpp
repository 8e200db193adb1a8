/*
 * Builds a temporary folder tree, points the process's environment at it and puts the old values
 * back on destruction. Tests fill it with modules and a modules list, let the host run, then read
 * the record file and search its lines with the free functions at the end. The environment belongs
 * to the whole process, so trees alive together must end in reverse order of their making.
 */
#include "install_tree.h"

#include <cstdlib>
#include <fstream>
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Names saved and restored; a variable the constructor sets but this list lacks would keep its
// value after the tree is gone.
const char* const private_variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                         "HOST_TEST_RECORD"};

}  // namespace

install_tree::install_tree() {
    fs::create_directories(bin());
    fs::create_directories(data());
    fs::create_directories(home() / "run");
    // The XDG rules want the runtime folder open to its owner alone, so `replace` drops what the
    // umask left to others.
    fs::permissions(home() / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::pair<const char*, fs::path> values[] = {{"HOME", home()},
                                                       {"XDG_CONFIG_HOME", home() / ".config"},
                                                       {"XDG_DATA_HOME", home() / ".local/share"},
                                                       {"XDG_RUNTIME_DIR", home() / "run"},
                                                       {"HOST_TEST_RECORD", record_path()}};
    for (const char* name : private_variables) {
        const char* old = std::getenv(name);
        // "\x01" marks a variable that was not set, which an empty string could not tell from one
        // set to nothing. Saving must come before the setenv loop below.
        saved_env_.emplace_back(name, old ? old : std::string("\x01"));
    }
    for (const auto& [name, value] : values) setenv(name, value.c_str(), 1);
}

install_tree::~install_tree() {
    for (const auto& [name, value] : saved_env_) {
        if (value == "\x01")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

void install_tree::exit_child(int code) const {
    // With an error code a failed removal does not throw, and the child still ends with `code`.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    std::exit(code);
}

std::wstring install_tree::program_folder() const {
    const std::string text = bin().string() + "/";
    // Widens byte by byte, which suits ASCII paths.
    return std::wstring(text.begin(), text.end());
}

void install_tree::add_module(const std::string& name, const std::string& as) {
    // `as` lets one module play another: "plugin_a" as "svcbridge.dll" copies
    // host_test_plugin_a.dll to bin/svcbridge.dll. An existing file of that name is replaced.
    fs::copy_file(fs::path(test_folders::test_bin("/host_modules")) / ("host_test_" + name + ".dll"), bin() / as,
                  fs::copy_options::overwrite_existing);
}

void install_tree::add_standard_modules() {
    add_module("log", "log.dll");
    add_module("test_component", "test_component.dll");
    add_module("plugin_a", "plugin_a.dll");
    add_module("plugin_b", "plugin_b.dll");
}

void install_tree::write_modules_xml(const std::vector<std::string>& components,
                                     const std::vector<std::string>& plugins) {
    // Names go in unescaped, so they must hold no quotes, ampersands or angle brackets. An empty
    // list still writes its section.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<modules>\n  <component>\n";
    for (const std::string& name : components) xml += "    <elem enable=\"1\" name=\"" + name + "\"/>\n";
    xml += "  </component>\n  <plugins>\n";
    for (const std::string& name : plugins)
        xml += "    <elem enable=\"1\" can_mgr=\"1\" name=\"" + name + "\"/>\n";
    xml += "  </plugins>\n</modules>\n";
    write_file(data() / "modules.xml", xml);
}

void install_tree::write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> install_tree::record() const {
    std::vector<std::string> lines;
    // Opened afresh at each call, so later lines are seen; with no file yet the result is empty.
    std::ifstream in(record_path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> install_tree::record_starting(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : record()) {
        // rfind from position 0 can match only at the start of the line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

int index_of(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) return static_cast<int>(i);
    }
    return -1;
}

::testing::AssertionResult in_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& expected) {
    // Counts the expected lines met so far, in one pass. Each line satisfies at most one entry, so
    // a repeated entry needs a repeated line. Expecting a, b: the lines a, x, b reach 2 and
    // succeed, while b, a stop at 1 and the failure names b.
    size_t at = 0;
    for (const std::string& line : lines) {
        if (at < expected.size() && line == expected[at]) ++at;
    }
    if (at == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << expected[at] << "\"";
}
