#pragma once

#include <string>
#include <string_view>

namespace winport {

// Loading a shared library at run time (LoadLibrary / GetProcAddress / FreeLibrary).
// Each failure hands back the loader's error text.
using ModuleHandle = void*;

// Loads the library at `path`, resolving all its symbols now; null on failure.
ModuleHandle load_module(std::wstring_view path, std::string* error = nullptr);

// The address of the exported `name`, or null.
void* find_symbol(ModuleHandle module, const char* name, std::string* error = nullptr);

// Drops one load of the library; false on failure.
bool free_module(ModuleHandle module, std::string* error = nullptr);

}  // namespace winport
