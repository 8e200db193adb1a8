#pragma once

#include <string>
#include <string_view>

namespace winport {

// Loading a shared library at run time (LoadLibrary / GetProcAddress / FreeLibrary).
// Each failure hands back the loader's error text.
using ModuleHandle = void*;

// When the loader binds the functions a library calls.
enum class Binding {
    // Every call of the library and of the libraries it brings, before load_module returns.
    all_now,
    // At load only the calls of libraries linked to be bound at once (`-z now`; every module is),
    // those of the others at their first use: a library linked so is still refused at load when
    // one of its functions is missing, while the system libraries it brings are not bound whole.
    as_linked,
};

// Loads the library at `path` with its symbols bound as `binding` says; null on failure.
ModuleHandle load_module(std::wstring_view path, std::string* error = nullptr,
                         Binding binding = Binding::all_now);

// The address of the exported `name`, or null.
void* find_symbol(ModuleHandle module, const char* name, std::string* error = nullptr);

// Drops one load of the library; false on failure.
bool free_module(ModuleHandle module, std::string* error = nullptr);

}  // namespace winport
