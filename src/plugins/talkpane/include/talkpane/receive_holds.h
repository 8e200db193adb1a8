#pragma once

#include <string>

// The paths this process's offline receives are writing: a download's file appears under its
// name only once it is whole, so the name is held meanwhile, and another receive that looks
// for a free name (`kx::utility::received_file_target`) passes it by.
namespace qel::talkpane {

// Whether a receive under way holds `path`.
bool receive_path_held(const std::wstring& path);

// One receive's hold of its path, given up when the object goes or another path is held.
class receive_hold {
public:
    receive_hold() = default;
    ~receive_hold();
    receive_hold(const receive_hold&) = delete;
    receive_hold& operator=(const receive_hold&) = delete;

    void hold(const std::wstring& path);
    void release();

private:
    std::wstring path_;
};

}  // namespace qel::talkpane
