#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace qel::callpad {

// A camera as the user saw it: its name and its position in the play library's enumeration.
struct camera_entry {
    std::wstring name;
    int32_t index = 0;
    bool present = false;
};

// The cameras the user has seen, the one chosen last first, with the selected camera's index,
// kept per account in "camera.xml" (root "camera", a "dev" per present camera with "name" and
// "id"). UI thread only.
class camera_manager {
public:
    using camera_names = std::function<std::vector<std::wstring>()>;

    // `path` is the account folder's "camera.xml" (empty: no account folder, nothing is read or
    // written); `names` the enumeration's names now.
    camera_manager(std::wstring path, camera_names names)
        : path_(std::move(path)), names_(std::move(names)) {}
    virtual ~camera_manager() = default;

    // The file, the enumeration merged in, the first entry selected.
    void init();
    void load_from_file();
    // Writes the present cameras (temporary file and rename: a failed write keeps the saved
    // list); an empty list writes nothing.
    void save_to_file() const;
    // The enumeration merged in, then every present entry appended to `out`; `out`'s size.
    size_t list_cameras(std::vector<camera_entry>& out);
    void select_camera(const std::wstring& name, int32_t index);
    int32_t selected_camera() const { return selected_; }
    bool contains(const std::wstring& name, int32_t index) const;
    void mark_present(const std::wstring& name, int32_t index);
    const std::list<camera_entry>& entries() const { return list_; }

private:
    void merge();
    camera_entry* find(const std::wstring& name, int32_t index);

    std::wstring path_;
    camera_names names_;
    std::list<camera_entry> list_;
    int32_t selected_ = 0;
};

}  // namespace qel::callpad
