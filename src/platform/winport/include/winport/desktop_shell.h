#pragma once

#include <functional>
#include <string>
#include <vector>

// The desktop's shell in place of the "open" verb and the folder window that selects a file.
// Programs start by an argument vector, never through a shell.
namespace winport {

// Starts `program` with `arguments`; with `wait` it reports whether the program ran and exited
// with 0 (within a few seconds), else whether it started. Tests replace it to see what would run
// (`shell_open` then learns no outcome); an empty function restores the real one.
using shell_starter =
    std::function<bool(const std::wstring& program, const std::vector<std::wstring>& arguments, bool wait)>;
void set_shell_starter(shell_starter starter);

// Called, off the caller's thread, once a step that had started learnt that nothing opened what
// it was given (xdg-open ended with a failure: no application, no file manager), so the caller
// can say so; a step that returned false calls nothing.
using shell_failed = std::function<void()>;

// Opens `path` with the desktop's handler of its kind (xdg-open); false when it does not exist or
// nothing started. Returns once xdg-open started: when it then fails (no application took the
// path), the path is shown in its folder (`show_in_folder`), off the caller's thread, and
// `failed` is called when that fails too.
bool shell_open(const std::wstring& path, shell_failed failed = {});

// Shows the file selected in a window of its folder (org.freedesktop.FileManager1.ShowItems over
// the session bus); without a file manager that answers, the folder is opened. A folder is opened
// itself; a path that does not exist falls back to its parent folder. False when neither exists
// or nothing started; `failed` is called when the folder's opener started and then failed.
bool show_in_folder(const std::wstring& path, shell_failed failed = {});

// "file://" and the path's UTF-8 bytes, percent-encoded except unreserved characters and "/".
std::wstring file_uri(const std::wstring& path);

}  // namespace winport
