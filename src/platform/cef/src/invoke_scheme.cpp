#include "invoke_scheme.h"

#include <QBuffer>

#include "engine_state.h"
#include "qelcef/service_hosts.h"

namespace qelcef::detail {

namespace {

// The UI thread's alone: the scheme handler runs there.
std::map<std::wstring, invoke_target*>& targets() {
    static std::map<std::wstring, invoke_target*> map;
    return map;
}

}  // namespace

void register_invoke_target(const std::wstring& token, invoke_target* target) {
    targets()[token] = target;
}

void unregister_invoke_target(const std::wstring& token) {
    targets().erase(token);
}

void invoke_scheme_handler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl initiator = job->initiator();
    std::wstring token;
    invoke_request request;
    if (job->requestMethod() != "GET" || !read_invoke_call(job->requestUrl(), initiator, token, request)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    const auto found = targets().find(token);
    if (found == targets().end() || !is_service_url(initiator.toString().toStdWString())) {
        log("page call refused: " + initiator.toString().toStdString());
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    found->second->invoke(request, QPointer<QWebEngineUrlRequestJob>(job));
}

void reply_json(QWebEngineUrlRequestJob* job, const QByteArray& json) {
    auto* buffer = new QBuffer(job);
    buffer->setData(json);
    job->reply("application/json", buffer);
}

}  // namespace qelcef::detail
