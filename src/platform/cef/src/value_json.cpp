#include "value_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace qelcef::detail {

namespace {

constexpr int kMaxDepth = 64;

bool from_json(const QJsonValue& json, value& out, int depth) {
    if (!json.isObject() || depth > kMaxDepth) return false;
    const QJsonObject object = json.toObject();
    const QString kind = object.value(QStringLiteral("t")).toString();
    const QJsonValue v = object.value(QStringLiteral("v"));
    if (kind == QLatin1String("s") && v.isString()) {
        out = value::of_text(v.toString().toStdWString());
    } else if (kind == QLatin1String("b") && v.isBool()) {
        out = value::of_bool(v.toBool());
    } else if (kind == QLatin1String("i") && v.isDouble()) {
        const double d = v.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = value::of_int(static_cast<int>(d));
    } else if (kind == QLatin1String("d") && v.isDouble()) {
        out = value::of_double(v.toDouble());
    } else if (kind == QLatin1String("l") && v.isArray()) {
        value::list_type items;
        for (const QJsonValue& item : v.toArray()) {
            value converted;
            if (from_json(item, converted, depth + 1)) items.push_back(std::move(converted));
        }
        out = value::of_list(std::move(items));
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool argument_from_json(const QJsonValue& json, value& out) {
    return from_json(json, out, 0);
}

QJsonValue result_to_json(const value& v) {
    switch (v.type()) {
        case value::kind::boolean:
            return v.as_bool();
        case value::kind::integer:
            return v.as_int();
        case value::kind::real:
            return v.as_double();
        case value::kind::text:
            return QString::fromStdWString(v.as_text());
        default:
            return QJsonValue(QJsonValue::Null);
    }
}

value script_result(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return value::of_bool(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max())
                return value::of_int(static_cast<int>(d));
            return value::of_double(d);
        }
        case QMetaType::QString:
            return value::of_text(v.toString().toStdWString());
        default:
            return value();
    }
}

}  // namespace qelcef::detail
