#include "qelcef/service_hosts.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <mutex>
#include <uilib/desktop_open.h>

namespace qelcef {

namespace {

std::mutex g_mutex;
std::vector<std::wstring> g_origins;

// A configured address's origin; the configuration's text may come with spaces around it.
std::wstring configured_origin(const std::wstring& address) {
    return web_origin(QString::fromStdWString(address).trimmed().toStdWString());
}

void add_once(const std::wstring& origin) {
    if (std::find(g_origins.begin(), g_origins.end(), origin) == g_origins.end()) g_origins.push_back(origin);
}

}  // namespace

std::wstring web_origin(const std::wstring& url) {
    // The checked form is what every reader takes to that host.
    const std::wstring checked = UiLib::CheckedWebAddress(url);
    if (checked.empty()) return {};
    const QUrl parsed(QString::fromStdWString(checked));
    const QString scheme = parsed.scheme().toLower();
    const int default_port = scheme == QLatin1String("https") ? 443 : 80;
    const int port = parsed.port(default_port);
    QString host = parsed.host(QUrl::FullyEncoded).toLower();
    if (host.contains(u':')) host = u'[' + host + u']';
    QString origin = scheme + QStringLiteral("://") + host;
    if (port != default_port) origin += u':' + QString::number(port);
    return origin.toStdWString();
}

void set_service_origins(const std::vector<std::wstring>& addresses) {
    std::lock_guard lock(g_mutex);
    g_origins.clear();
    for (const std::wstring& address : addresses) {
        const std::wstring origin = configured_origin(address);
        if (!origin.empty()) add_once(origin);
    }
}

std::vector<std::wstring> service_origins() {
    std::lock_guard lock(g_mutex);
    return g_origins;
}

bool add_service_origin_of(const std::wstring& url) {
    const std::wstring origin = configured_origin(url);
    if (origin.empty()) return false;
    std::lock_guard lock(g_mutex);
    add_once(origin);
    return true;
}

bool is_service_url(const std::wstring& url) {
    const std::wstring origin = web_origin(url);
    if (origin.empty()) return false;
    std::lock_guard lock(g_mutex);
    return std::find(g_origins.begin(), g_origins.end(), origin) != g_origins.end();
}

std::wstring token_address(const std::wstring& with_token, const std::wstring& without, bool& left_out) {
    left_out = with_token != without && !is_service_url(with_token);
    return left_out ? without : with_token;
}

}  // namespace qelcef
