#pragma once

#include <winport/named_mutex.h>

namespace crashsend {

// The right to upload, held by one crashsend of the user at a time (a named lock the system
// drops when its holder ends, however it ends); taken at once or not at all, never waited for.
class UploadTurn {
public:
    UploadTurn() : lock_(L"mirvo_crashsend_upload") {}
    bool taken() const { return lock_.owned(); }

private:
    winport::NamedMutex lock_;
};

}  // namespace crashsend
