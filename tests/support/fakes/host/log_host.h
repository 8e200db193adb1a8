#pragma once

#include <cstdint>
#include <string>

#include "fake_host.h"
#include "line_log.h"

// A host that answers "ilog" with its own line log, handing each module a reference of its own,
// and tells how many references the log object has, so a test sees when a module lets its log go.
class log_host : public fake_host {
public:
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wstring(name) != L"ilog") return false;
        log.add_ref();  // the module's reference; the host's own keeps the object alive
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    // The references held on the log object now, the host's own included.
    int32_t log_references() {
        log.add_ref();
        return log.dec_ref();
    }

    line_log log;
};
