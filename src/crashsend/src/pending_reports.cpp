#include <filesystem>
#include <system_error>

#include "crashsend/crash_reports.h"
#include "crashsend/pending_archives.h"
#include "crashsend/upload.h"

namespace crashsend {

int send_pending_reports() {
    for (const std::string& archive : pending_archives()) {
        std::error_code error;
        if (Upload::instance().upload(archive, true)) std::filesystem::remove(archive, error);
    }
    return 0;
}

}  // namespace crashsend
