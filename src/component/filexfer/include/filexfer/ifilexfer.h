#pragma once

#include "filexfer/isession.h"

namespace qel::file_trans {

// The file-transfer component ("ifilexfer" of idll.filexfer.dll): one process-wide object that
// callers never release.
class ifilexfer : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = qel::kx::interface_names::ifilexfer;

    // Runs the transfer on the calling thread and returns its result (also stored in the
    // session); progress events reach the callback, the finished event does not. An unknown
    // type returns 0 and changes nothing.
    virtual int32_t transfer(isession* session) = 0;
    // Runs the transfer on a thread of its own, holding a reference on the session until the
    // finished event was sent; false for an unknown type.
    virtual bool transfer_async(isession* session) = 0;
    // A new empty session owned by the caller; false when none could be made.
    virtual bool create_session(isession** out) = 0;
    // Stops the session's asynchronous transfer, which still sends its finished event; false
    // when the session has none running.
    virtual bool cancel(isession* session) = 0;
};

}  // namespace qel::file_trans
