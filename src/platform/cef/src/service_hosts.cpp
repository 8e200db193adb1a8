#include "qelcef/service_hosts.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <mutex>
#include <uilib/desktop_open.h>

namespace qelcef {

namespace {

std::mutex g_mutex;
std::vector<std::wstring> g_hosts;

QString normalised(const std::wstring& host) {
    return QString::fromStdWString(host).trimmed().toLower();
}

// The lower-case host of an http(s) URL that every reader takes to that host; empty for any
// other.
std::wstring http_host(const std::wstring& url) {
    const std::wstring checked = UiLib::CheckedWebAddress(url);
    if (checked.empty()) return {};
    return QUrl(QString::fromStdWString(checked)).host().toLower().toStdWString();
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

bool add_service_host_of(const std::wstring& url) {
    const std::wstring host = http_host(url);
    if (host.empty()) return false;
    std::lock_guard lock(g_mutex);
    if (std::find(g_hosts.begin(), g_hosts.end(), host) == g_hosts.end()) g_hosts.push_back(host);
    return true;
}

bool is_service_url(const std::wstring& url) {
    const std::wstring host = http_host(url);
    if (host.empty()) return false;
    std::lock_guard lock(g_mutex);
    for (const std::wstring& known : g_hosts) {
        if (known == host) return true;
    }
    return false;
}

}  // namespace qelcef
