#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

// A throw-away install tree for the host: <root>/bin with test modules, <root>/data with a
// modules list, and a private home (Documents, XDG folders) so nothing outside it is touched.
// Test modules and the test log component append what happens to them to record().
class install_tree {
public:
    install_tree();
    ~install_tree();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path bin() const { return root_ / "bin"; }
    std::filesystem::path data() const { return root_ / "data"; }
    std::filesystem::path home() const { return root_ / "home"; }
    // The program folder as the host names it ("/" at the end).
    std::wstring program_folder() const;

    // Copies the test module `name` (host_test_<name>.dll) to bin/<as>.
    void add_module(const std::string& name, const std::string& as);
    // The usual fixture: log.dll, test_component.dll, plugin_a.dll and plugin_b.dll.
    void add_standard_modules();
    // Writes data/modules.xml listing `components` and `plugins` (names relative to the root).
    void write_modules_xml(const std::vector<std::string>& components,
                           const std::vector<std::string>& plugins);
    void write_file(const std::filesystem::path& path, const std::string& text);

    std::filesystem::path record_path() const { return root_ / "record.txt"; }
    std::vector<std::string> record() const;
    // The record's lines that start with `prefix`, in order.
    std::vector<std::string> record_starting(const std::string& prefix) const;

    // Ends a death test's child process: std::exit runs no destructor of the child's stack, so
    // the child's own tree is removed here first.
    [[noreturn]] void exit_child(int code) const;

private:
    TempFolder folder_;
    const std::filesystem::path root_ = folder_.path();
    std::vector<std::pair<std::string, std::string>> saved_env_;
};

// The build's product version as wide text.
#define QEL_PRODUCT_VERSION_W L"" QEL_PRODUCT_VERSION

// The index of the first line equal to `line`, or -1.
int index_of(const std::vector<std::string>& lines, const std::string& line);

// Success when `expected` appears in `lines` in this order (other lines may lie between).
::testing::AssertionResult in_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& expected);
