#pragma once

#include <QUrl>
#include <string>

#include "qelcef/page.h"

namespace qelcef::detail {

// One page call as it arrived: the function, its converted arguments, the caller, and whether
// the page waits for a result (it passed a callback).
struct invoke_request {
    std::wstring name;
    value::list_type arguments;
    caller from;
    bool wants_result = false;
};

// A qelinvoke://call/?<JSON> address read: {"token", "name", "args", "main", "cb"}, the caller's
// origin from `initiator`. False for a query that is no JSON object or lacks the token or the name;
// arguments of an unknown kind are dropped. Nothing but the address is read, so the page's whole
// text reaches here unchecked.
bool read_invoke_call(const QUrl& url, const QUrl& initiator, std::wstring& token, invoke_request& request);

}  // namespace qelcef::detail
