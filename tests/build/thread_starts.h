#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The threads the product's sources start outside the framework's keeper (`module_threads`):
// a `std::thread` or `std::jthread` object, `pthread_create`, a `QThread`, `std::async`, and a
// thread let go with `detach()`. Each file that holds them is listed with their number and the
// reason they stay (docs/architecture.md, "Threads"); a new one fails the build check until it
// is on a keeper or judged and listed. Comments and string literals do not count.
namespace thread_starts {

struct Listed {
    std::string_view file;
    int starts;  // one more is a new thread, to be judged
    std::string_view reason;
};

// The register: every product file that starts threads of its own, with its reason.
const std::vector<Listed>& listed();

// The number of thread starts of each product file below `root` that holds any.
std::map<std::string, int> starts_in(const std::filesystem::path& root);

// "file: what" for every file whose starts the register does not hold as found (not listed,
// another number) and every entry that matches no file.
std::vector<std::string> unlisted(const std::map<std::string, int>& found, const std::vector<Listed>& register_entries);

}  // namespace thread_starts
