#include "qelcef/service_hosts.h"

#include <QString>
#include <QUrl>
#include <mutex>

namespace qelcef {

namespace {

std::mutex g_mutex;
std::vector<std::wstring> g_hosts;

QString normalised(const std::wstring& host) {
    return QString::fromStdWString(host).trimmed().toLower();
}

}  // namespace

void set_service_hosts(std::vector<std::wstring> hosts) {
    std::lock_guard lock(g_mutex);
    g_hosts.clear();
    for (const std::wstring& host : hosts) {
        const QString name = normalised(host);
        if (!name.isEmpty()) g_hosts.push_back(name.toStdWString());
    }
}

std::vector<std::wstring> service_hosts() {
    std::lock_guard lock(g_mutex);
    return g_hosts;
}

bool is_service_url(const std::wstring& url) {
    const QUrl parsed(QString::fromStdWString(url));
    if (!parsed.isValid() ||
        (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        return false;
    const std::wstring host = parsed.host().toLower().toStdWString();
    if (host.empty()) return false;
    std::lock_guard lock(g_mutex);
    for (const std::wstring& known : g_hosts) {
        if (known == host) return true;
    }
    return false;
}

}  // namespace qelcef
