#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace UiLib {
class CGifFrames;
}

namespace qel::talkpane {

// One emoticon of the catalogue: its id, its loaded picture and the picture's full path.
struct face_entry {
    int id = -1;
    std::shared_ptr<UiLib::CGifFrames> frames;
    std::wstring path;
};

// The emoticon catalogue: "face.json" of the face folder (the program folder's "../data/face/"),
// loaded once per process on first use. Read-only afterwards.
class face_manager {
public:
    static face_manager& instance();
    // The folder instance() loads from, when called before its first use (tests and tools).
    static void set_folder(const std::wstring& folder);

    // The entries of `folder`'s face.json in file order: an entry needs an "id" and a "file",
    // and is skipped when "show" is present and not true or its picture does not load. Empty for
    // a missing or broken catalogue.
    static std::vector<face_entry> load_catalogue(const std::wstring& folder);

    const std::vector<face_entry>& entries() const { return entries_; }
    // The first entry of that id; null when there is none.
    const face_entry* find(int id) const;
    // The language text "face_<id>" of group "sys_default_face", else that group's "undefine".
    static std::wstring display_text(int id);
    // The emoticon's text a sent face carries as its remark: its display text without the
    // brackets ("赞" of "[赞]"); a summary shows a remark in brackets.
    static std::wstring remark_text(int id);
    // A face's text in a summary: "[remark]", or the display text of its id when it came without
    // a remark (as faces of older clients do).
    static std::wstring summary_text(int id, const std::wstring& remark);

    explicit face_manager(std::vector<face_entry> entries) : entries_(std::move(entries)) {}

private:
    std::vector<face_entry> entries_;
};

}  // namespace qel::talkpane
