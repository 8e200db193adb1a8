#pragma once

#include <string>

class QWebEngineProfile;

namespace qelcef::detail {

inline constexpr const char* kInvokeScheme = "qelinvoke";

// The profile a page uses: the disk profile or the in-memory one; null before start().
QWebEngineProfile* profile(bool disk);
void log(const std::string& line);
bool launch(const std::wstring& url);

// Pages still open when the engine stops are closed by it.
class closable {
public:
    virtual ~closable() = default;
    virtual void close_for_stop() = 0;
};
void add_open_page(closable* page);
void remove_open_page(closable* page);

}  // namespace qelcef::detail
