#pragma once

#include <string>

// Where a file that a peer offers may be written. The offered name comes from outside (an
// online offer's SrcFileName, an offline packet's FileName), so it never chooses the folder.
namespace qel::talkpane {

// The offered name reduced to a plain file name: the part behind the last "/" or "\". Empty
// when the name is refused: empty, ".", "..", or an absolute form ("/...", "\...", "X:...").
std::wstring plain_received_name(const std::wstring& offered);

// The free path for the offered name inside `folder` (make_unique_path of folder + plain name);
// empty when the name is refused or the result would not lie directly inside the folder (a
// symbolic link in its place is refused too: writing through it would leave the folder).
std::wstring received_file_target(const std::wstring& folder, const std::wstring& offered, bool is_folder);

}  // namespace qel::talkpane
