/*
 * Turns a snapshot URL into a stable file name and stores the fetched picture under it. The
 * caller's fetch function writes into a part file, which takes the final name only after it has
 * been flushed and recognised as an image.
 */
#include "snapshot_file.h"

#include <QImageReader>
#include <QString>
#include <vector>

#include "framework/md5.h"
#include "framework/partial_file.h"
#include "framework/text.h"

namespace qel::meetroom {

namespace {

bool is_image(const std::string& path) {
    // The reader judges the file by its content, so a name without an extension is no obstacle.
    QImageReader reader(QString::fromStdString(path));
    return reader.canRead();
}

}  // namespace

std::wstring snapshot_file_name(const std::wstring& url) {
    const std::u16string units = kx::utility::wide_to_utf16(url);
    std::vector<unsigned char> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        // "A" (0x0041) becomes the bytes 41 00; changing this order would change the name of every
        // cached file.
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    char digest[33] = {};
    CMD5 md5;
    // An empty name reports the failure, and store_snapshot stops on it.
    if (!md5.md5_buffer(bytes.data(), bytes.size(), digest)) return {};
    return kx::utility::utf8_to_wide(digest);
}

bool store_snapshot(const std::wstring& folder, const std::wstring& url,
                    const std::function<bool(const std::wstring&, FILE*)>& fetch) {
    const std::wstring name = snapshot_file_name(url);
    if (name.empty() || !fetch) return false;
    std::string target = kx::utility::wide_to_utf8(folder);
    if (!target.empty() && target.back() != '/') target += '/';
    target += kx::utility::wide_to_utf8(name);
    kx::utility::partial_file partial(target);
    FILE* const stream = partial.open();
    // The order matters: the flush lets the image check, which opens the file by path, see all the
    // bytes, and the commit comes last so that a failed step leaves the target name untouched.
    return stream && fetch(url, stream) && partial.flush() && is_image(partial.temporary_path()) && partial.commit();
}

}  // namespace qel::meetroom
