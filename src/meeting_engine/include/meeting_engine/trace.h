#pragma once

namespace qelconf {

// Where the engine's debug trace goes. The engine writes no log file: a host that keeps a log
// installs a sink (the conference plug-in writes the texts at its debug level).
using trace_sink = void (*)(void* context, const char* text);

// Installs the process-wide sink (null restores the default: standard error, and only when the
// environment variable QELCONF_TRACE is "1"). Sinks are called under the trace lock, one text at
// a time; a sink must not trace itself.
void set_trace_sink(trace_sink sink, void* context);

// printf-style debug text. A text of 1 to 4095 bytes is passed on; an empty one, one that does not
// format, or a longer one writes nothing.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qelconf
