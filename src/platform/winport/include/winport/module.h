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

// Where the loader looks up the names a library and the libraries it brings use.
enum class Lookup {
    // In the program and the libraries it started with, then in the library's own.
    program_first,
    // In the library and the libraries it brings, then in the program's: a large module's
    // thousands of names are found among its own dozen libraries instead of after a miss in every
    // library the program has mapped. Sanitizer builds look in the program's first whatever is
    // asked: their run-time replaces functions (malloc and others) every library must reach.
    own_libraries_first,
};

// Loads the library at `path` with its symbols bound as `binding` and looked up as `lookup`
// says; null on failure.
ModuleHandle load_module(std::wstring_view path, std::string* error = nullptr,
                         Binding binding = Binding::all_now, Lookup lookup = Lookup::program_first);

// The address of the exported `name`, or null.
void* find_symbol(ModuleHandle module, const char* name, std::string* error = nullptr);

// Drops one load of the library; false on failure.
bool free_module(ModuleHandle module, std::string* error = nullptr);

// Keeps the shared library that holds `own_address` (a function or object of its own) mapped for
// the rest of the process, however often it is freed: for a library that made something which
// lives as long as the process and cannot go with the library (a window whose handlers are its
// code, a worker still running, an object other threads may still reach while the process ends).
// What it made stays reachable; its code stays callable. False when no library holds the address.
bool keep_module_resident(const void* own_address);

}  // namespace winport
