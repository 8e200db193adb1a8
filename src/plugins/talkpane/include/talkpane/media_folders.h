#pragma once

#include <cstdint>
#include <string>

// The plug-in's local folders: received files and the account's downloaded media. Folders end
// in "/".
namespace qel::talkpane {

class config_manager {
public:
    static config_manager& instance();

    // The per-user receive folder, read on every call and made when missing.
    std::wstring get_recv_folder();
    // The account's media folders (host paths 9, 11, 10).
    std::wstring get_image_folder();
    std::wstring get_video_folder();
    std::wstring get_audio_folder();
};

// Asks for the receive folder and the account's media folders, so that the part files of
// downloads an earlier run left in them when it ended in the middle go now (each folder is
// looked through the first time the process asks for it).
void remove_abandoned_downloads();

// `path` inside the user's receive folder: a relative one joined to it, an absolute one as it is,
// both with their "." and ".." steps resolved; empty when the result would lie outside the folder
// (or there is no folder).
std::wstring inside_receive_folder(const std::wstring& path);

// The media folder of a kind: 0 image, 1 video, 2 audio; empty for any other kind.
std::wstring media_folder(int32_t kind);

// A name that stays inside the folder it is joined to: one that `received_file_name` keeps as it
// is (not empty, not "." or "..", without "/", "\" or NUL).
bool is_plain_file_name(const std::wstring& name);

// The local copy of a media text: an existing file named by the text itself when it lies inside
// one of the account's media folders (links resolved; a plain name is never looked up where the
// process stands), else the plain name (the text, or for an "http" URL the name of the copy of
// the whole URL, `kx::utility::address_copy_name`, as the download names it) inside the kind's
// media folder when that file exists there
// (again with links resolved); else empty, and the caller treats the text as a remote file. A name
// that is not plain is refused with a log line.
std::wstring resolve_media_path(const std::wstring& text, int32_t kind);
// A regular file (links followed) is at the path; an empty path names none.
bool file_exists(const std::wstring& path);
// The file-system calls `file_exists` and `resolve_media_path` made so far for its own checks (the existence and
// identity checks; the real-path walks of new answers not counted): every picture of every row
// build asks, so a kept answer must cost one.
size_t media_path_probes();

}  // namespace qel::talkpane
