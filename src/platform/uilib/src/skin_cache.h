#pragma once

#include <memory>
#include <string>

#include "skin_tree.h"
#include "text_files.h"

// Skin files parsed once a process: every window, page and row built from the same file shares
// its parsed tree. A file changed on disk since it was parsed (time or size) is parsed again.
// Skins given as markup text are kept by their text.
namespace UiLib::detail {

// The skin kept for the skin file at `path` when it was parsed from the file as `stamp`
// finds it now; null otherwise.
std::shared_ptr<const skin_element> kept_skin(const std::wstring& path, const file_stamp& stamp);
void keep_skin(const std::wstring& path, const file_stamp& stamp, std::shared_ptr<const skin_element> document);

// The same for skins handed in as markup text (rows and panels built from one string many
// times): kept by the whole text, so a different text is parsed as itself.
std::shared_ptr<const skin_element> kept_markup_skin(const std::wstring& markup);
void keep_markup_skin(const std::wstring& markup, std::shared_ptr<const skin_element> document);

}  // namespace UiLib::detail
