/*
 * Writes an id-to-name map as compact JSON text, an array of objects such as
 * {"id":"7","name":"Ann"}, in the map's own order; an empty map gives "[]".
 */
#include "homeview/map_to_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace qel::homeview {

bool map_to_json(kx::istr2str_map* map, std::wstring& out) {
    if (!map) return false;
    QJsonArray members;
    map->lock();
    for (map->move_first(); !map->is_end(); map->move_next()) {
        QJsonObject member;
        // A null key or value becomes an empty string, so both members are present in each object.
        member.insert(QStringLiteral("id"), QString::fromWCharArray(map->key() ? map->key() : L""));
        member.insert(QStringLiteral("name"), QString::fromWCharArray(map->value() ? map->value() : L""));
        members.append(member);
    }
    map->unlock();
    out = QString::fromUtf8(QJsonDocument(members).toJson(QJsonDocument::Compact)).toStdWString();
    return true;
}

}  // namespace qel::homeview
