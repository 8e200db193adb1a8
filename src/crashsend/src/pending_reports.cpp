#include <filesystem>
#include <system_error>

#include "crashsend/crash_reports.h"
#include "crashsend/pending_archives.h"
#include "crashsend/upload.h"
#include "crashsend/upload_turn.h"

namespace crashsend {

int send_pending_reports() {
    // One run sends at a time: two would append to the same ".tmp" on the server.
    const UploadTurn turn;
    if (!turn.taken()) return 0;
    for (const std::string& archive : pending_archives()) {
        std::error_code error;
        if (Upload::instance().upload(archive, true)) std::filesystem::remove(archive, error);
    }
    return 0;
}

}  // namespace crashsend
