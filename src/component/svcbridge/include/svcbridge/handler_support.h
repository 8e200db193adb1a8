#pragma once

// What the user, friend and search result handlers share: the completion step that also names
// an unknown request, and new text objects for their events.

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "svcbridge/request_param.h"

namespace qel::pub {

// HandleRequestResult; for a request that is not filed also "<handler>(): reqid <id> is not
// filed, nothing posted" at the error level (the caller then posts nothing).
std::shared_ptr<RequestParam> CompleteRequest(
    const wchar_t* sourceFile, std::int32_t line, const wchar_t* handlerName, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result);

// CompleteRequest under the caller's source file and line.
#define QEL_COMPLETE_REQUEST(handler, reqid, result) \
    ::qel::pub::CompleteRequest(QEL_WFILE, __LINE__, handler, reqid, result)

// A new string object holding `text`, with one reference for the event that carries it.
kx::istr* NewText(const std::wstring& text);

}  // namespace qel::pub
