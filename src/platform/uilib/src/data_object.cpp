/*
 * Answers clipboard-format questions from the QMimeData held in the object's Impl, turning it into
 * text, an HTML block, local file paths, a PNG picture or raw bytes. The data gets there as a
 * snapshot, copied format by format. The getters convert anew at each call and report absent or
 * unusable content as an empty optional or list.
 */
#include <QUrl>

#include "data_object_impl.h"
#include "image_decode.h"
#include "uilib/clipboard.h"

namespace UiLib {

namespace {

constexpr const char* kPlainText = "text/plain";
constexpr const char* kPngMime = "image/png";

}  // namespace

namespace detail {

// Copies the bytes of each listed format, so the result does not depend on the source staying
// alive.
std::unique_ptr<QMimeData> copy_mime(const QMimeData* from) {
    auto copy = std::make_unique<QMimeData>();
    if (from) {
        for (const QString& format : from->formats()) {
            copy->setData(format, from->data(format));
        }
    }
    return copy;
}

void take_snapshot(const QMimeData* mime, CDataObject& out) {
    out.impl().mime = copy_mime(mime);
}

}  // namespace detail

CDataObject::CDataObject() : impl_(std::make_unique<Impl>()) {}
CDataObject::~CDataObject() = default;
CDataObject::CDataObject(CDataObject&&) noexcept = default;
// A moved-from object holds no Impl, and the getters dereference it, so assign to such an object
// before reading it.
CDataObject& CDataObject::operator=(CDataObject&&) noexcept = default;

bool CDataObject::HasFormat(UINT format) const {
    const QMimeData& mime = *impl_->mime;
    switch (format) {
        case CF_UNICODETEXT:
            return mime.hasFormat(kPlainText);
        case CF_HDROP:
            // A list of web links alone does not count: at least one URL must name a local file.
            return !GetFiles().empty();
        case CF_DIB:
            // Only the presence of a picture is tested here, without decoding, so GetBitmap can
            // still come back empty after a true answer.
            return mime.hasImage() || mime.hasFormat(kPngMime);
        default:
            if (format == RegisterClipboardFormat(L"HTML Format")) {
                return mime.hasFormat(detail::kHtmlBlockMime) || mime.hasHtml();
            }
            return format != 0 && mime.hasFormat(detail::registered_mime(format));
    }
}

std::optional<std::u16string> CDataObject::GetText() const {
    if (!impl_->mime->hasFormat(kPlainText)) {
        return std::nullopt;
    }
    return impl_->mime->text().toStdU16String();
}

std::optional<std::string> CDataObject::GetHtmlBlock() const {
    const QMimeData& mime = *impl_->mime;
    if (mime.hasFormat(detail::kHtmlBlockMime)) {
        std::string block = mime.data(detail::kHtmlBlockMime).toStdString();
        // A block without a readable fragment gives nothing at all; the plain HTML below is not
        // tried in its place.
        if (!HtmlFormatFragment(block)) {
            return std::nullopt;
        }
        return block;
    }
    if (mime.hasHtml()) {
        // Other programs' bare HTML is wrapped, so the caller gets the same block form in both
        // cases.
        return MakeHtmlFormatBlock(mime.html().toStdString());
    }
    return std::nullopt;
}

std::vector<std::wstring> CDataObject::GetFiles() const {
    std::vector<std::wstring> files;
    for (const QUrl& url : impl_->mime->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url.toLocalFile().toStdWString());
        }
    }
    return files;
}

std::optional<ClipboardImage> CDataObject::GetBitmap() const {
    const QMimeData& mime = *impl_->mime;
    QByteArray bytes;
    if (mime.hasFormat(kPngMime)) {
        bytes = mime.data(kPngMime);
    } else {
        // Without PNG, the first format named "image/..." in the source's own order is taken, and
        // no later one is tried if it fails to decode.
        for (const QString& format : mime.formats()) {
            if (format.startsWith(QLatin1String("image/"))) {
                bytes = mime.data(format);
                break;
            }
        }
    }
    QImage image;
    if (bytes.isEmpty() || !detail::decode_bounded(bytes, image)) {
        return std::nullopt;
    }
    // The picture is encoded again from the decoded pixels, so the result is PNG whatever type
    // came in, and its width and height match those bytes.
    ClipboardImage result{image.width(), image.height(), detail::encode_png(image)};
    if (result.png.empty()) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> CDataObject::GetData(UINT format) const {
    // HTML goes through GetHtmlBlock because it may have to be built from the plain HTML type,
    // which a lookup by registered name would miss.
    if (format == RegisterClipboardFormat(L"HTML Format")) {
        return GetHtmlBlock();
    }
    if (format == 0 || !impl_->mime->hasFormat(detail::registered_mime(format))) {
        return std::nullopt;
    }
    return impl_->mime->data(detail::registered_mime(format)).toStdString();
}

}  // namespace UiLib
