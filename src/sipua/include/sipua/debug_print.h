#pragma once

namespace sipua {

// Where the library's debug lines go: the program sets a sink (the call plug-in logs them at its
// debug level); without one they are dropped. The sink may be called from any of the library's
// threads and must stay valid until it is replaced.
using debug_sink = void (*)(const char* line);
void set_debug_sink(debug_sink sink);

// Formats a debug line (cut to 3999 characters) and hands it to the sink.
void debug_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sipua
