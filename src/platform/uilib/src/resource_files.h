#pragma once

#include <string>

#include "text_files.h"

namespace UiLib::detail {

// The file a resource name stands for, as CPaintManagerUI::FindResourceFile finds it (an
// absolute name, else the name under the resource folder, then under the resource module's
// folder), with its stamp from the same look at the disk; empty when there is none.
std::wstring find_resource_file(const std::wstring& name, file_stamp& stamp);
// Changes whenever the resource folders are set: names found under the old ones are looked for
// again.
unsigned resource_folders_version();

}  // namespace UiLib::detail
