#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <functional>
#include <uilib/clipboard.h>
#include <uilib/gif.h>
#include <uilib/ole_object.h>

#include "rich_edit_support.h"

using namespace UiLib;

namespace {

// A GIF of 35 bytes: one 1 x 1 frame on a logical screen of `width` x `height`, on which a decoder
// composes its frames.
QByteArray gif_on_screen(int width, int height) {
    QByteArray gif("GIF89a");
    for (int side : {width, height}) {
        gif.append(static_cast<char>(side & 0xFF));
        gif.append(static_cast<char>(side >> 8));
    }
    gif.append("\x80\x00\x00", 3);  // a global table of 2 colours
    gif.append("\xFF\x00\x00\x00\x00\xFF", 6);
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    // Minimum code size 2: clear (4), colour 0, end (5) in 3-bit codes, then the block's end.
    gif.append("\x02\x02\x44\x01\x00", 5);
    gif.append('\x3B');
    return gif;
}

// Qt's allocation limit as another reader of the process may have raised it, for one case.
class AllocationLimit {
public:
    explicit AllocationLimit(int mebibytes) : previous_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(mebibytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }

private:
    int previous_;
};

bool clipboard_offers_picture(const QByteArray& bytes) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/gif"), bytes);
    QGuiApplication::clipboard()->setMimeData(mime);
    CDataObject data;
    EXPECT_TRUE(OpenClipboard());
    GetClipboardDataObject(data);
    CloseClipboard();
    return data.GetBitmap().has_value();
}

bool clipboard_takes_file(const std::wstring& path) {
    EXPECT_TRUE(OpenClipboard());
    const bool taken = SetClipboardBitmapFile(path);
    CloseClipboard();
    return taken;
}

using ImageBoundTest = UiTest;

}  // namespace

// Every way the toolkit reads a picture refuses one whose header announces a canvas beyond the
// toolkit's bound, whatever Qt's process-wide limit says, and reads the same file on a small one.
TEST_F(ImageBoundTest, EveryReadRefusesACanvasBeyondTheBoundBeforeDecoding) {
    const struct {
        const char* what;
        std::function<bool(const std::wstring& path, const QByteArray& bytes)> reads;
    } readers[] = {
        {"a skin image",
         [](const std::wstring& path, const QByteArray&) { return CPaintManagerUI::AddImage(path.c_str()); }},
        {"an animation",
         [](const std::wstring& path, const QByteArray&) { return CGifFrames().Load(path.c_str()); }},
        {"a rich edit's picture",
         [](const std::wstring& path, const QByteArray&) {
             return CImageOleObject::Load(path, 1) != nullptr;
         }},
        {"a picture file put on the clipboard",
         [](const std::wstring& path, const QByteArray&) { return clipboard_takes_file(path); }},
        {"a picture another program offers",
         [](const std::wstring&, const QByteArray& bytes) { return clipboard_offers_picture(bytes); }},
    };
    const struct {
        const char* what;
        int width;
        int height;
        bool read;
    } screens[] = {
        {"a small screen", 4, 4, true},
        {"a side beyond the bound", 65535, 1, false},
        {"more pixels than the bound (6000 x 6000)", 6000, 6000, false},
    };
    const AllocationLimit raised(1024);
    PictureFiles files;
    int file = 0;
    for (const auto& screen : screens) {
        const QByteArray bytes = gif_on_screen(screen.width, screen.height);
        ASSERT_EQ(bytes.size(), 35);
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(reader.what) + " on " + screen.what);
            // A file of its own each time: the toolkit keeps what it read by path.
            const std::wstring path = files.file(QStringLiteral("screen%1.gif").arg(file++), bytes);
            EXPECT_EQ(reader.reads(path, bytes), screen.read);
        }
    }
}
