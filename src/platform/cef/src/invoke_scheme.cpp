#include "invoke_scheme.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "engine_state.h"
#include "qelcef/service_hosts.h"
#include "value_json.h"

namespace qelcef::detail {

namespace {

// The UI thread's alone: the scheme handler runs there.
std::map<std::wstring, invoke_target*>& targets() {
    static std::map<std::wstring, invoke_target*> map;
    return map;
}

bool parse(const QUrl& url, const QUrl& initiator, std::wstring& token, invoke_request& request) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8()).toUtf8());
    if (!document.isObject()) return false;
    const QJsonObject object = document.object();
    token = object.value(QStringLiteral("token")).toString().toStdWString();
    request.name = object.value(QStringLiteral("name")).toString().toStdWString();
    if (token.empty() || request.name.empty()) return false;
    for (const QJsonValue& item : object.value(QStringLiteral("args")).toArray()) {
        value converted;
        if (argument_from_json(item, converted)) request.arguments.push_back(std::move(converted));
    }
    request.from.origin = initiator.toString(QUrl::RemovePath | QUrl::RemoveQuery).toStdWString();
    request.from.main_frame = object.value(QStringLiteral("main")).toBool();
    request.wants_result = object.value(QStringLiteral("cb")).toBool();
    return true;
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
    if (job->requestMethod() != "GET" || !parse(job->requestUrl(), initiator, token, request)) {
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
