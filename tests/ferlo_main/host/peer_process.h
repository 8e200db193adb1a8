#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

// Second processes of the cross-process tests (host_window_peer and its copies).

// Starts `program` with the arguments `mode` and `name`, without a window of its own.
pid_t start_peer(const std::filesystem::path& program, const std::string& mode, const std::wstring& name);

// The peer's exit status once it ended while the UI loop ran, -1 when it did not end in time.
int exit_status_while_pumping(pid_t pid, int timeout_ms = 30000);
