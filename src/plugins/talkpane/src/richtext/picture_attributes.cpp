#include "talkpane/richtext/picture_attributes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace UiLib::RichUI {

bool picture_attribute_status(const std::string& json, int& status) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject()) return false;
    const QJsonValue value = document.object().value(QStringLiteral("Status"));
    if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInt())) return false;
    status = value.toInt();
    return true;
}

}  // namespace UiLib::RichUI
