#include "invoke_call.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "value_json.h"

namespace qelcef::detail {

bool read_invoke_call(const QUrl& url, const QUrl& initiator, std::wstring& token, invoke_request& request) {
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

}  // namespace qelcef::detail
