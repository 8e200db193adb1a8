#include "image_cache.h"

#include <QFileInfo>
#include <QImageReader>
#include <cwctype>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "file_watch.h"
#include "log_line.h"
#include "render.h"
#include "resource_files.h"
#include "text_files.h"
#include "uilib/image_bound.h"
#include "uilib/paint_manager.h"

namespace UiLib::detail {

namespace {

// The pixels an entry holds: its drawn form shares the read one's unless it was converted.
size_t bytes_of(const cached_image& image) {
    const qsizetype drawn = image.drawn.cacheKey() == image.read.cacheKey() ? 0 : image.drawn.sizeInBytes();
    return static_cast<size_t>(image.read.sizeInBytes() + drawn);
}

struct Entry {
    cached_image image;
    file_stamp stamp;
    std::list<std::wstring>::iterator use;  // place in the recency list
};

struct Cache {
    std::mutex mutex;
    // Looked up several times for every image a paint draws: hashed, as paths and names share
    // long beginnings that an ordered comparison reads again at each step.
    std::unordered_map<std::wstring, Entry> entries;  // by full path
    std::list<std::wstring> recency;        // most recent first
    size_t bytes = 0;
    std::set<std::wstring> reported;  // names whose failure was logged
    // Within a paint (depth > 0): names found and checked in it, with their file, and the "@2x"
    // twins looked for (empty: none).
    int pass_depth = 0;
    std::unordered_map<std::wstring, std::wstring> checked;
    std::unordered_map<std::wstring, std::wstring> twins;
    std::map<std::wstring, QImage> vectors;  // by name and device size
    // Names found before, with their file, under the resource folders of `folders_version`.
    std::unordered_map<std::wstring, std::wstring> files;
    unsigned folders_version = 0;

    void erase(std::unordered_map<std::wstring, Entry>::iterator it) {
        bytes -= bytes_of(it->second.image);
        recency.erase(it->second.use);
        entries.erase(it);
    }
    void trim() {
        while (!recency.empty() && (entries.size() > kMaxCachedImages || bytes > kMaxCachedBytes)) {
            erase(entries.find(recency.back()));
        }
    }
    void report_once(const std::wstring& name, const std::wstring& what) {
        if (reported.insert(name).second) {
            log_line(what + name);
        }
    }
};

Cache& cache() {
    static Cache instance;
    return instance;
}

// Read as the format the name says first: asked without a format, the toolkit loads every image
// format plug-in to ask each whether it reads the file, which the first image of a run pays for. A
// file whose content is not what its name says still goes through the full detection. Either
// way within the toolkit's bound, before any pixel is allocated.
bool read_image(const QString& path, QImage& image) {
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        QImageReader named(path, suffix);
        named.setAutoDetectImageFormat(false);
        image = ReadBoundedImage(named, kToolkitImageBound);
        if (!image.isNull()) return true;
    }
    QImageReader detected(path);
    detected.setDecideFormatFromContent(true);
    image = ReadBoundedImage(detected, kToolkitImageBound);
    return !image.isNull();
}

constexpr size_t kMaxKeptFiles = 4096;

// The file of a resource name with its stamp, from one look at the disk: the file the name was
// found at before while it is still there (no path is built and normalised again at each paint),
// else looked for anew.
std::wstring file_of(const std::wstring& name, file_stamp& stamp) {
    Cache& c = cache();
    std::wstring kept;
    {
        std::lock_guard lock(c.mutex);
        if (const unsigned version = resource_folders_version(); c.folders_version != version) {
            c.files.clear();
            c.folders_version = version;
        }
        if (const auto found = c.files.find(name); found != c.files.end()) kept = found->second;
    }
    if (!kept.empty() && watched_stamp(kept, stamp)) return kept;
    std::wstring path = find_resource_file(name, stamp);
    std::lock_guard lock(c.mutex);
    if (path.empty()) {
        c.files.erase(name);
    } else {
        if (c.files.size() >= kMaxKeptFiles) c.files.clear();
        c.files[name] = path;
    }
    return path;
}

cached_image load_cached_image(const std::wstring& name) {
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto seen = c.pass_depth > 0 ? c.checked.find(name) : c.checked.end();
        if (seen != c.checked.end()) {
            auto it = c.entries.find(seen->second);
            if (it != c.entries.end()) {
                c.recency.splice(c.recency.begin(), c.recency, it->second.use);
                return it->second.image;
            }
        }
    }
    file_stamp stamp;
    const std::wstring path = file_of(name, stamp);
    std::lock_guard lock(c.mutex);
    auto it = c.entries.find(path);
    if (path.empty()) {
        if (it != c.entries.end()) {
            c.erase(it);
        }
        c.report_once(name, L"image not found: ");
        return {};
    }
    if (it != c.entries.end()) {
        if (it->second.stamp == stamp) {
            c.recency.splice(c.recency.begin(), c.recency, it->second.use);
            if (c.pass_depth > 0) c.checked[name] = path;
            return it->second.image;
        }
        c.erase(it);
    }
    QImage image;
    if (!read_image(to_qstring(path), image)) {
        c.report_once(name, L"image unreadable: ");
        return {};
    }
    c.reported.erase(name);
    c.recency.push_front(path);
    cached_image loaded{image, drawn_form(image)};
    c.entries.emplace(path, Entry{loaded, stamp, c.recency.begin()});
    c.bytes += bytes_of(loaded);
    c.trim();
    if (c.pass_depth > 0) c.checked[name] = path;
    return loaded;
}

}  // namespace

// The raster painter blends and scales premultiplied pixels directly; straight ones it converts
// with this same conversion at every draw, so the pixels drawn are the same.
QImage drawn_form(const QImage& image) {
    return image.format() == QImage::Format_ARGB32 ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                                   : image;
}

QImage load_image(const std::wstring& name) {
    return load_cached_image(name).read;
}

image_pass::image_pass() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (c.pass_depth++ == 0) {
        c.checked.clear();
        c.twins.clear();
        c.vectors.clear();
    }
}

image_pass::~image_pass() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (--c.pass_depth == 0) c.vectors.clear();
}

namespace {

// "a@2x.png" for "a.png"; empty when the name has no extension in its last part.
std::wstring twin_of(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"/\\");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
    return path.substr(0, dot) + L"@2x" + path.substr(dot);
}

// The "@2x" twin file of an image name, empty when there is none; looked for once a paint.
std::wstring twin_file(const std::wstring& name) {
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto seen = c.pass_depth > 0 ? c.twins.find(name) : c.twins.end();
        if (seen != c.twins.end()) return seen->second;
    }
    file_stamp stamp;
    std::wstring twin = twin_of(file_of(name, stamp));
    if (!twin.empty() && !watched_stamp(twin, stamp)) twin.clear();
    std::lock_guard lock(c.mutex);
    if (c.pass_depth > 0) c.twins[name] = twin;
    return twin;
}

}  // namespace

cached_image load_image_for_ratio(const std::wstring& name, double ratio, int& scale) {
    scale = 1;
    if (ratio >= 1.5) {
        if (const std::wstring twin = twin_file(name); !twin.empty()) {
            cached_image image = load_cached_image(twin);
            if (!image.read.isNull()) {
                scale = 2;
                return image;
            }
        }
    }
    return load_cached_image(name);
}

bool is_vector_image(const std::wstring& name) {
    if (name.size() < 4) return false;
    const wchar_t* end = name.data() + name.size() - 4;
    return end[0] == L'.' && std::towlower(end[1]) == L's' && std::towlower(end[2]) == L'v' &&
           std::towlower(end[3]) == L'g';
}

QImage render_vector_image(const std::wstring& name, QSize size) {
    if (!kToolkitImageBound.Admits(size)) return QImage();
    Cache& c = cache();
    const std::wstring key = name + L"|" + std::to_wstring(size.width()) + L"x" + std::to_wstring(size.height());
    {
        std::lock_guard lock(c.mutex);
        auto seen = c.pass_depth > 0 ? c.vectors.find(key) : c.vectors.end();
        if (seen != c.vectors.end()) return seen->second;
    }
    const std::wstring path = CPaintManagerUI::FindResourceFile(name.c_str()).str();
    if (path.empty()) return QImage();
    // Through Qt's SVG image plug-in, loaded with the first vector image: linked, Qt's SVG library
    // would be mapped (and its symbols bound) at every start of every program of the toolkit.
    QImageReader reader(to_qstring(path), "svg");
    reader.setScaledSize(size);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::lock_guard lock(c.mutex);
        c.report_once(name, L"image unreadable: ");
        return QImage();
    }
    std::lock_guard lock(c.mutex);
    if (c.pass_depth > 0) c.vectors.emplace(key, image);
    return image;
}

bool forget_image(const std::wstring& name) {
    const std::wstring path = CPaintManagerUI::FindResourceFile(name.c_str()).str();
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.entries.find(path);
    if (it == c.entries.end()) {
        return false;
    }
    c.erase(it);
    return true;
}

void forget_all_images() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
    c.recency.clear();
    c.bytes = 0;
    c.checked.clear();
    c.twins.clear();
    c.vectors.clear();
    c.files.clear();
}

}  // namespace UiLib::detail
