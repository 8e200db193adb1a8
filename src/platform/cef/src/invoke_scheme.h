#pragma once

#include <QObject>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <map>

#include "invoke_call.h"

namespace qelcef::detail {

// The side of a page that answers its frames' calls. The reply goes to `job` (which the engine
// may take away first).
class invoke_target {
public:
    virtual ~invoke_target() = default;
    virtual void invoke(const invoke_request& request, QPointer<QWebEngineUrlRequestJob> job) = 0;
};

// Pages register under their secret token.
void register_invoke_target(const std::wstring& token, invoke_target* target);
void unregister_invoke_target(const std::wstring& token);

// Answers qelinvoke://call/?<JSON> requests: {"token", "name", "args", "main", "cb"}. A request is
// refused when its token names no page or its initiator is not a service host, so a frame that
// got no functions cannot reach one by forging the request.
class invoke_scheme_handler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// Replies with a JSON text (the page callback's value).
void reply_json(QWebEngineUrlRequestJob* job, const QByteArray& json);

}  // namespace qelcef::detail
