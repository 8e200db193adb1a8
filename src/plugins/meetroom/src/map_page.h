#pragma once

#include <string>

namespace qel::meetroom {

// The local map page showing a camera's position and its address and title:
// "file:///<program folder>../data/html/map.html?location=<lat>,<lng>&content=<address><title>".
// The directory supplies the texts, so the coordinates, address and title are percent-encoded
// (UTF-8) and cannot end the query or add parameters; the folder's backslashes become "/".
std::wstring map_page_url(const std::wstring& program_folder, double latitude, double longitude,
                          const std::wstring& address, const std::wstring& title);

}  // namespace qel::meetroom
