/*
 * Checks the clipboard calls from inside one process, against the same clipboard that Qt offers to
 * other programs. Writing goes through OpenClipboard, EmptyClipboard, the setters and
 * CloseClipboard, and reading takes a CDataObject that is used after closing. Data from another
 * program is imitated by putting a QMimeData on Qt's clipboard directly. HTML travels as a block
 * whose header gives byte offsets into itself, and much of the checking is about those offsets
 * being true or being refused.
 */
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <thread>
#include <uilib/clipboard.h>

#include "rich_edit_support.h"

using namespace UiLib;

namespace {

// The nine-digit field `name` of a block.
long field(const std::string& block, const char* name) {
    // Exactly nine digits and a CRLF must follow the name. Without a match the failure is reported
    // and the result is 0, since the captured text is then empty.
    const QRegularExpression pattern(QStringLiteral("%1:(\\d{9})\r\n").arg(QLatin1String(name)));
    const auto match = pattern.match(QString::fromStdString(block));
    EXPECT_TRUE(match.hasMatch()) << name;
    return match.captured(1).toLong();
}

// Overwrites the nine characters after the field's colon. The field must be present, and a value
// of nine characters keeps the block's length and its other offsets as they were.
std::string with_field(std::string block, const char* name, const std::string& value) {
    const std::string key = std::string(name) + ":";
    const size_t at = block.find(key) + key.size();
    block.replace(at, 9, value);
    return block;
}

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// The clipboard is closed again before the data is looked at.
CDataObject read_clipboard() {
    CDataObject data;
    EXPECT_TRUE(OpenClipboard());
    EXPECT_TRUE(GetClipboardDataObject(data));
    EXPECT_TRUE(CloseClipboard());
    return data;
}

// Puts data on the system clipboard the way another program would.
void offer(QMimeData* mime) {
    // Qt's clipboard takes ownership of the object, so callers create it with new and must not
    // delete it or offer it twice.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Holds an entity, extra attributes and a character of three UTF-8 bytes, so a round trip shows
// any rewriting, and an offset counted in characters would come out wrong.
const std::string kFragment =
    "ab &amp; <IMG src=\"file:///tmp/p.png\" data-faceid=\"3\" data-facetext=\"[smile]\">"
    "<a id=\"atuser\" atuserid=\"12\" atnickname=\"\xE5\xBC\xA0\" href=\"javascript:void(0);\">@\xE5\xBC\xA0</a>";

using ClipboardTest = UiTest;

}  // namespace

TEST_F(ClipboardTest, TheHtmlBlockPointsItsOffsetsAtTheFragmentAndTheDocument) {
    const std::string block = MakeHtmlFormatBlock(kFragment);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(block.rfind("Version:1.0\r\nStartHTML:", 0), 0u);
    const long startHtml = field(block, "StartHTML");
    const long start = field(block, "StartFragment");
    const long end = field(block, "EndFragment");
    EXPECT_EQ(block.compare(startHtml, 9, "<!DOCTYPE"), 0);
    EXPECT_EQ(field(block, "EndHTML"), static_cast<long>(block.size()));
    EXPECT_EQ(block.compare(start, 5, "<DIV>"), 0);
    // The end offset is the position just past the closing DIV, where the end marker begins. The
    // 19 is the length of that marker.
    EXPECT_EQ(block.compare(end, 19, "<!--EndFragment -->"), 0);
    EXPECT_EQ(field(block, "StartSelection"), start);
    EXPECT_EQ(field(block, "EndSelection"), end);
    // The DIV wrapper lies between the offsets and so is part of the fragment handed back.
    EXPECT_EQ(HtmlFormatFragment(block), "<DIV>" + kFragment + "</DIV>");
}

TEST_F(ClipboardTest, ABlockWithUnsoundOffsetsGivesNothingAndIsNotSet) {
    const std::string good = MakeHtmlFormatBlock("x");
    // One more than the block's length, the smallest end that is out of range. The row below pads
    // it with zeros to nine digits, so 251 would become 000000251.
    const std::string size = std::to_string(good.size() + 1);
    // Each row spoils one thing in a sound block. For the one beyond 32 bits, "EndFragment:" is 12
    // characters long, so 99 goes in front of the nine digits and makes 99999999999, more than 32
    // bits can hold.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"end past the block", with_field(good, "EndFragment", std::string(9 - size.size(), '0') + size)},
        {"start behind end", with_field(good, "StartFragment", "000000999")},
        {"a negative start", with_field(good, "StartFragment", "-00000001")},
        {"not a number", with_field(good, "EndFragment", "abcdefghi")},
        {"beyond 32 bits",
         with_field(good, "EndFragment", "999999999").insert(good.find("EndFragment:") + 12, "99")},
        {"no end field", good.substr(0, good.find("EndFragment"))},
        {"empty", ""},
    };
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardText(u"kept");
    CloseClipboard();
    for (const auto& c : cases) {
        EXPECT_FALSE(HtmlFormatFragment(c.block)) << c.what;
        // The clipboard has to be open here: the setters also refuse on a closed one, and the
        // refusal would then say nothing about the block.
        ASSERT_TRUE(OpenClipboard());
        EXPECT_FALSE(SetClipboardHtml(c.block)) << c.what;
        CloseClipboard();
        // Offered under the private type by someone else, it is not read either.
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-qel-html-format"), QByteArray::fromStdString(c.block));
        offer(mime);
        EXPECT_FALSE(read_clipboard().GetHtmlBlock()) << c.what;
        // Replaces the unsound block with empty data before the next case.
        offer(new QMimeData);
    }
}

// Text written with the line ends of the controls ("\r" between paragraphs, "\r\n" from Windows
// habits) reaches other programs with this system's "\n".
TEST_F(ClipboardTest, TextReachesOtherProgramsWithThisSystemsLineEnds) {
    // The last row tells a lone "\r" from a pair: "a\r\r\nb\r" has three line ends, not four,
    // because the "\r\n" counts as one.
    const struct {
        std::u16string written;
        const char* read;
    } cases[] = {{u"a\rb", "a\nb"}, {u"a\r\nb", "a\nb"}, {u"a\nb", "a\nb"}, {u"a\r\r\nb\r", "a\n\nb\n"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenClipboard());
        EmptyClipboard();
        EXPECT_TRUE(SetClipboardText(c.written));
        ASSERT_TRUE(CloseClipboard());
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.read);
    }
}

TEST_F(ClipboardTest, EveryFormatSetReadsBackInProcess) {
    PictureFiles pictures;
    const std::wstring picture = pictures.png("pic.png", 7, 5);
    const std::string block = MakeHtmlFormatBlock(kFragment);
    const UINT html = RegisterClipboardFormat(L"HTML Format");

    ASSERT_TRUE(OpenClipboard());
    // A second open is refused while the first is held, even on the same thread.
    EXPECT_FALSE(OpenClipboard());
    ASSERT_TRUE(EmptyClipboard());
    // The character beyond the basic plane takes two UTF-16 units, so text cut or converted unit
    // by unit would not compare equal.
    EXPECT_TRUE(SetClipboardText(u"ab\U0001F600"));
    EXPECT_TRUE(SetClipboardHtml(block));
    EXPECT_TRUE(SetClipboardFiles({picture, L"/tmp/二.txt"}));
    EXPECT_TRUE(SetClipboardBitmapFile(picture));
    // A picture file is announced as a bitmap as soon as it is set, before the clipboard is
    // closed.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());

    const CDataObject data = read_clipboard();
    for (UINT format : {CF_UNICODETEXT, html, CF_HDROP, CF_DIB}) {
        EXPECT_TRUE(data.HasFormat(format)) << format;
    }
    EXPECT_EQ(data.GetText(), u"ab\U0001F600");
    EXPECT_EQ(data.GetHtmlBlock(), block);
    EXPECT_EQ(data.GetData(html), block);
    EXPECT_EQ(data.GetFiles(), (std::vector<std::wstring>{picture, L"/tmp/二.txt"}));
    const auto bitmap = data.GetBitmap();
    // Fatal, because the lines below dereference the optional. Width and height differ, so
    // swapping them would show.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 7);
    EXPECT_EQ(bitmap->height, 5);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(bitmap->png), "PNG").size(), QSize(7, 5));
    // Other programs are offered the fragment as text/html.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html().toStdString(), "<DIV>" + kFragment + "</DIV>");

    // Emptied, the clipboard offers nothing; nothing is set on a closed clipboard.
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(read_clipboard().HasFormat(CF_UNICODETEXT));
    EXPECT_FALSE(SetClipboardText(u"closed"));
    EXPECT_FALSE(EmptyClipboard());
}

TEST_F(ClipboardTest, AnotherProgramsHtmlIsWrappedInABlockWithTrueOffsets) {
    auto* mime = new QMimeData;
    // Plain HTML without header, offsets or DIV. The block is made on reading, and the last
    // character takes three bytes, so the end offset must count bytes.
    mime->setHtml(QStringLiteral("<b>bold</b> 中"));
    offer(mime);
    const auto block = read_clipboard().GetHtmlBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(HtmlFormatFragment(*block), "<DIV><b>bold</b> \xE4\xB8\xAD</DIV>");
    EXPECT_EQ(field(*block, "EndHTML"), static_cast<long>(block->size()));
}

TEST_F(ClipboardTest, PicturesAreDecodedOnlyWithinTheBound) {
    PictureFiles pictures;
    const struct {
        const char* what;
        QByteArray png;
        bool decoded;
    } cases[] = {
        {"a small picture",
         [] {
             QImage image(3, 3, QImage::Format_ARGB32);
             image.fill(Qt::green);
             QByteArray bytes;
             // The buffer writes straight into the byte array, which therefore has to be declared
             // before it.
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             image.save(&buffer, "PNG");
             return bytes;
         }(),
         true},
        {"a header announcing 100000 x 100000",
         QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000186A0000186A00806000000"), false},
        {"a header announcing 10000 x 10000 (beyond the pixel bound)",
         QByteArray::fromHex("89504E470D0A1A0A0000000D494844520000271000002710080600000099"), false},
        {"no picture", QByteArray("plain bytes"), false},
    };
    // Every row goes both ways, once offered by another program and once set from a file, and both
    // must come to the same answer. The 10000 x 10000 row stands for 100 million pixels.
    for (const auto& c : cases) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), c.png);
        offer(mime);
        EXPECT_EQ(read_clipboard().GetBitmap().has_value(), c.decoded) << c.what;
        ASSERT_TRUE(OpenClipboard());
        EXPECT_EQ(SetClipboardBitmapFile(pictures.file("f.png", c.png)), c.decoded) << c.what;
        CloseClipboard();
    }
}

TEST_F(ClipboardTest, NamedFormatsHaveOneIdPerNameAndCarryTheirBytes) {
    const UINT mine = RegisterClipboardFormat(L"Mirvo Private");
    // 0xC000 is where Windows' range of registered formats begins, above the predefined ones.
    EXPECT_GE(mine, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(L"Mirvo Private"), mine);
    EXPECT_NE(RegisterClipboardFormat(L"HTML Format"), mine);
    EXPECT_EQ(RegisterClipboardFormat(L""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);

    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    // The explicit length keeps the leading zero byte. Built from the bare literal, the string
    // would end there and be empty.
    EXPECT_TRUE(SetClipboardData(mine, std::string("\0bytes", 6)));
    // 0xBEEF is below 0xC000, so registration cannot have handed it out.
    EXPECT_FALSE(SetClipboardData(0xBEEF, "unregistered"));
    CloseClipboard();
    const CDataObject data = read_clipboard();
    EXPECT_TRUE(data.HasFormat(mine));
    EXPECT_EQ(data.GetData(mine), std::string("\0bytes", 6));
    EXPECT_FALSE(data.HasFormat(CF_UNICODETEXT));
}

TEST_F(ClipboardTest, OnlyTheUiThreadHoldsTheClipboard) {
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardText(u"ui");
    // The worker is joined before the clipboard is closed, so all its calls fall while the UI
    // thread holds it. The text read at the end shows that its attempts to empty and overwrite
    // changed nothing.
    std::thread([] {
        EXPECT_FALSE(OpenClipboard());
        EXPECT_FALSE(EmptyClipboard());
        EXPECT_FALSE(SetClipboardText(u"worker"));
        CDataObject data;
        EXPECT_FALSE(GetClipboardDataObject(data));
        EXPECT_FALSE(CloseClipboard());
    }).join();
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(read_clipboard().GetText(), u"ui");
}
