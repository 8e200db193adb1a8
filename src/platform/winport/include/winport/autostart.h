#pragma once

#include <string>

// Starting with the session, in place of the Run key: a desktop entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop, the name reduced to a safe file name.
namespace winport {

// The entry's file name for `name`: ASCII letters, digits, '-', '_' and inner '.' kept, every
// other character '_' ("client" for an empty name).
std::wstring autostart_file_name(const std::wstring& name);
// True when the entry of `name` exists, whatever it starts.
bool has_autostart_entry(const std::wstring& name);
// Writes the entry (through a temporary file renamed over it): Exec is the quoted program and
// `argument`, escaped by the desktop-entry rules. False when it cannot be written.
bool write_autostart_entry(const std::wstring& name, const std::wstring& program,
                           const std::wstring& argument);
// Removes the entry; true when none is left.
bool remove_autostart_entry(const std::wstring& name);

// A desktop entry's Exec argument in double quotes: the quoting rule escapes '"', '`', '$' and
// '\', then the string rule doubles every backslash and '%', so any path stays one literal
// argument.
std::wstring desktop_exec_argument(const std::wstring& argument);

}  // namespace winport
