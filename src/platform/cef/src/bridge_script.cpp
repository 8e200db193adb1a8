#include "bridge_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace qelcef::detail {

namespace {

QString json_array(const std::vector<std::wstring>& items) {
    QJsonArray array;
    for (const std::wstring& item : items) array.append(QString::fromStdWString(item));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString json_string(const std::wstring& text) {
    const QString array = json_array({text});
    return array.mid(1, array.size() - 2);
}

// Arguments: strings, 32-bit integers, booleans, arrays (by the same rules), other numbers, and
// dates (seconds since the epoch); everything else is skipped. A function last is the callback.
const char* const kBridgeBody = R"JS(
  if (H.indexOf(location.origin) < 0) return;
  var XHR = window.XMLHttpRequest, seq = 0;
  function conv(v) {
    if (typeof v === 'string') return {t: 's', v: v};
    if (typeof v === 'number' && Number.isInteger(v) && v >= -2147483648 && v <= 2147483647) return {t: 'i', v: v};
    if (typeof v === 'boolean') return {t: 'b', v: v};
    if (Array.isArray(v)) { var l = []; for (var i = 0; i < v.length; ++i) { var c = conv(v[i]); if (c) l.push(c); } return {t: 'l', v: l}; }
    if (typeof v === 'number') return {t: 'd', v: v};
    if (v instanceof Date) return {t: 'd', v: v.getTime() / 1000};
    return null;
  }
  function call(name, args) {
    var cb = args.length && typeof args[args.length - 1] === 'function' ? args[args.length - 1] : null;
    var list = [];
    for (var i = 0; i < args.length; ++i) {
      if (typeof args[i] === 'function') continue;
      var c = conv(args[i]);
      if (c) list.push(c);
    }
    var body = JSON.stringify({token: T, name: name, args: list, main: window === window.top, cb: !!cb, seq: ++seq});
    var x = new XHR();
    x.open('GET', 'qelinvoke://call/?' + encodeURIComponent(body), true);
    if (cb) x.onload = function() { if (x.status === 200) cb(JSON.parse(x.responseText)); };
    x.send();
  }
  var ext = {};
  N.forEach(function(name) { ext[name] = function() { call(name, Array.prototype.slice.call(arguments)); }; });
  Object.defineProperty(window, 'external', {value: ext, configurable: true, writable: true});
)JS";

}  // namespace

QString bridge_script(const std::wstring& token, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& origins) {
    return QStringLiteral("(function() {\n  var T = %1, N = %2, H = %3;\n%4})();\n")
        .arg(json_string(token), json_array(names), json_array(origins), QString::fromUtf8(kBridgeBody));
}

QString value_probe(const std::wstring& script) {
    return QStringLiteral(
               "(function() { try { var v = (0, eval)(%1);"
               " return [true, (typeof v === 'object' || typeof v === 'function') ? null : v]; }"
               " catch (e) { return [false]; } })()")
        .arg(json_string(script));
}

}  // namespace qelcef::detail
