/*
 * Keeps parsed skin trees in two maps behind one mutex, one keyed by file path and checked against
 * a stamp, the other keyed by the whole markup text. Nothing here parses: a null from a look-up
 * means the tree has to be parsed and handed to the matching keep function, so the lock covers
 * just the map access. Trees are shared and const, so emptying a map leaves those already handed
 * out alive.
 */
#include "skin_cache.h"

#include <map>
#include <mutex>

namespace UiLib::detail {

namespace {

// Far more skin files than a client has: past it the kept documents are dropped and kept anew.
constexpr size_t kMaxKeptSkins = 512;
// Markup texts longer than this are parsed at each build rather than held.
constexpr size_t kMaxKeptMarkupChars = 64 * 1024;

struct kept_document {
    file_stamp stamp;
    std::shared_ptr<const skin_element> document;
};

struct skin_store {
    std::mutex mutex;
    std::map<std::wstring, kept_document> by_path;
    std::map<std::wstring, std::shared_ptr<const skin_element>> by_markup;
};

skin_store& store() {
    static skin_store instance;
    return instance;
}

}  // namespace

std::shared_ptr<const skin_element> kept_skin(const std::wstring& path, const file_stamp& stamp) {
    skin_store& s = store();
    std::lock_guard lock(s.mutex);
    const auto found = s.by_path.find(path);
    // A different stamp counts as a miss; the stale entry stays until keep_skin overwrites it.
    return found != s.by_path.end() && found->second.stamp == stamp ? found->second.document : nullptr;
}

void keep_skin(const std::wstring& path, const file_stamp& stamp, std::shared_ptr<const skin_element> document) {
    skin_store& s = store();
    std::lock_guard lock(s.mutex);
    // Replacing a known path does not grow the map, so only a new path at the limit empties it.
    if (s.by_path.size() >= kMaxKeptSkins && !s.by_path.count(path)) s.by_path.clear();
    s.by_path[path] = kept_document{stamp, std::move(document)};
}

std::shared_ptr<const skin_element> kept_markup_skin(const std::wstring& markup) {
    skin_store& s = store();
    std::lock_guard lock(s.mutex);
    const auto found = s.by_markup.find(markup);
    return found != s.by_markup.end() ? found->second : nullptr;
}

void keep_markup_skin(const std::wstring& markup, std::shared_ptr<const skin_element> document) {
    if (markup.size() > kMaxKeptMarkupChars) return;
    skin_store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.by_markup.size() >= kMaxKeptSkins && !s.by_markup.count(markup)) s.by_markup.clear();
    s.by_markup[markup] = std::move(document);
}

}  // namespace UiLib::detail
