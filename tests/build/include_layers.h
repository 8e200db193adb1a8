#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The layers of the tree as docs/architecture.md states them, and a scan of every source file's
// includes against them. Paths are relative to the tree's root, with "/".
namespace include_layers {

struct Layer {
    std::string_view name;
    // Folder prefixes (ending in "/") whose files belong to the layer; the longest match wins.
    std::vector<std::string_view> folders;
    // The layers its files may include besides their own.
    std::vector<std::string_view> uses;
    // Tests, tools and benchmarks may include every layer.
    bool open = false;
};

const std::vector<Layer>& layers();

// The layer of a file of the tree, or nullptr when no layer holds it.
const Layer* layer_of(std::string_view path);

// Whether a file of `from` may include a header of `to`.
bool may_use(const Layer& from, const Layer& to);

// The C and C++ source files of the tree, build trees and hidden folders left out, in order.
std::vector<std::filesystem::path> source_files(const std::filesystem::path& root);

// Every folder named "include" outside the tests: the headers areas offer to one another.
std::vector<std::filesystem::path> include_roots(const std::filesystem::path& root);

struct Include {
    int line;
    bool quoted;
    std::string name;
};

std::vector<Include> includes_of(const std::filesystem::path& file);

// The files of the tree an include of `from` can name: beside it (quoted only), or below one of
// the include roots; a generated schema header counts as a file of its schema folder.
std::vector<std::string> resolve(const std::filesystem::path& root, const std::vector<std::filesystem::path>& roots,
                                 const std::filesystem::path& from, const Include& include);

struct Violation {
    std::string file;
    int line = 0;
    std::string include;
    std::string reason;
};

// Every include of every C and C++ source file below `root` that runs against the layers, and
// every source file that no layer holds. Includes that resolve to no file of the tree (system and
// generated headers) are not judged, except the generated schema headers ("rpc/", "proto/").
std::vector<Violation> check_tree(const std::filesystem::path& root);

std::string describe(const Violation& violation);

}  // namespace include_layers
