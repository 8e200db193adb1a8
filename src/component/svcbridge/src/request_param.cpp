/*
 * Logs failed reads of a request's stored parameters, either an index that does not exist or a
 * value of another type.
 */
#include "svcbridge/request_param.h"

#include <cstdio>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {

std::string RequestParam::MissingIndex(std::size_t index, const char* file, int line) {
    // snprintf cuts the message at 199 characters, so a long file path shortens it.
    char text[200];
    std::snprintf(text, sizeof text, "%s:%s:%d param index '%u' not exsit!!!", file, "RequestParam::Get",
                  line, static_cast<unsigned>(index));
    RequestMgr::LogError(text);
    return text;
}

void RequestParam::LogBadCast(const std::bad_any_cast& error) {
    QEL_LOG_ERROR(L"std::bad_any_cast exception. %ls", kx::utility::utf8_to_wide(error.what()).c_str());
}

}  // namespace qel::pub
