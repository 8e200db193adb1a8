#pragma once

// What the result handlers share: the completion step that also names an unknown request, new
// text objects for their events and the common data.

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <string>

#include "interface/interface_base.h"
#include "interface/ipemo_op.h"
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

// The global data's common data; null while no global data is registered.
qel::glb::icommon_data_mgr* commonData();

}  // namespace qel::pub
