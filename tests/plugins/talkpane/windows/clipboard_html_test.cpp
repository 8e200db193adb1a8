/*
 * Checks how the input box trades content with the clipboard as HTML, plain text, files and
 * bitmaps. The plain tests hand strings to the block writer, the fragment reader and the path
 * helpers, while the InputClipboard tests drive an edit control through Copy and Paste. The copy
 * tests fill the box and read the clipboard back through clipboard_now; the paste tests look at
 * the box's content or at what a callback received. Tests that place data themselves open, empty,
 * fill and close the clipboard before they paste.
 */
#include "talkpane/clipboard_html.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <uilib/clipboard.h>

#include "box_content.h"
#include "composer_support.h"
#include "talkpane/mention_object.h"
#include "talkpane/richedit_callback.h"
#include "talkpane/util.h"

namespace {

using namespace qel::talkpane;
using composer_test::ComposerWindow;
using composer_test::box_content;

// The library computes the header offsets, so a reader case needs to name only its fragment.
std::string block_with(const std::string& fragment) {
    return UiLib::MakeHtmlFormatBlock(fragment);
}

TEST(ClipboardHtmlBlock, NineDigitOffsetsAtTheFragmentAndItsEnd) {
    // The offsets count bytes from the start of the block, not characters: the header takes 174,
    // and the fragment runs from 286 to 374, which is 88 bytes with 中 counted as three. Padding
    // each number to nine digits keeps the header's length the same whatever the values are.
    const std::string expected =
        "Version:1.0\r\nStartHTML:000000174\r\nEndHTML:000000407\r\nStartFragment:000000286\r\n"
        "EndFragment:000000374\r\nStartSelection:000000286\r\nEndSelection:000000374\r\n"
        "SourceURL:about:blank\r\n"
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD></HEAD><BODY>\r\n"
        "<!--StartFragment --><DIV>a\xE4\xB8\xAD<BR /><IMG src=\"file:///f/s.gif\" data-faceid=\"7\" "
        "data-facetext=\"[smile]\"></DIV><!--EndFragment --></BODY></HTML>";
    const std::string block = html_clipboard_block(
        L"a中<BR /><IMG src=\"file:///f/s.gif\" data-faceid=\"7\" data-facetext=\"[smile]\">");
    EXPECT_EQ(block, expected);
    EXPECT_EQ(block.substr(286, 5), "<DIV>");
    EXPECT_EQ(block.substr(374, 19), "<!--EndFragment -->");
}

TEST(ClipboardHtmlReader, ItemsInDocumentOrder) {
    using K = html_item_kind;
    // A picture's first field is its decoded source, followed by its emoticon id or -1; a mention
    // has the user id there and the nickname in the last field. Each table cell puts two spaces
    // before its text, which gives "  a<b  c".
    const struct {
        const char* name;
        std::string fragment;
        std::vector<html_item> expected;
    } cases[] = {
        {"leading line break dropped, others kept",
         "<DIV><BR />x<BR /><IMG src=\"file:///p/a.png\"></DIV>",
         {{L"x\r\n", K::text, -1, {}}, {L"file:///p/a.png", K::picture, -1, {}}}},
        {"emoticon id and mention without its children",
         "<IMG SRC='file:///f/1.gif' data-faceid=\"12\"><a id=\"atuser\" atuserid=\"42\" atnickname=\"B&amp;o\" "
         "href=\"javascript:void(0);\">@B&amp;o<b>x</b></a>!",
         {{L"file:///f/1.gif", K::picture, 12, {}},
          {L"42", K::mention, -1, L"B&o"},
          {L"!", K::text, -1, {}}}},
        {"percent-decoded sources, entities, cells and rows",
         "<table><tr><td>a&lt;b</td><td>c</td></tr></table><img src=\"file:///p/x%25y%20z.png\">",
         {{L"  a<b  c", K::text, -1, {}}, {L"file:///p/x%y z.png", K::picture, -1, {}}}},
        {"a link without a mention is walked",
         "<p>go <a href=\"http://h/\">here</a></p>",
         {{L"go here", K::text, -1, {}}}},
        {"escapes are UTF-8; a source that is no UTF-8 is left out",
         "<img src=\"file:///p/%E5%9B%BE.png\"><img src=\"file:///p/%E5%9B.png\">",
         {{L"file:///p/图.png", K::picture, -1, {}}}},
        {"comments, scripts and styles add no text",
         "<!-- c --><style>p{}</style><script>x()</script>t<img src=\"u\">",
         {{L"t", K::text, -1, {}}, {L"u", K::picture, -1, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = read_html_items(block_with(c.fragment));
        ASSERT_TRUE(items.has_value());
        EXPECT_EQ(*items, c.expected);
    }
    // Without a picture or a link there is no result at all, which is not the same as an empty
    // list. The link case above holds only text and still yields an item.
    EXPECT_FALSE(read_html_items(block_with("<b>bold</b> text<br>")).has_value())
        << "neither pictures nor links: the control pastes it";
    EXPECT_FALSE(read_html_items(block_with("")).has_value());
    // Offsets 900 and 950 lie far beyond the end of this short block, so it must give no result.
    EXPECT_FALSE(
        read_html_items("Version:1.0\r\nStartFragment:000000900\r\nEndFragment:000000950\r\n").has_value());
}

TEST(ClipboardHtmlReader, FileSourcesBecomeLocalPaths) {
    EXPECT_EQ(picture_source_path(L"file:///tmp/a.png"), L"/tmp/a.png");
    EXPECT_EQ(picture_source_path(L"FILE:///tmp/a.png"), L"/tmp/a.png");
    EXPECT_EQ(picture_source_path(L"http://h/a.png"), L"http://h/a.png");
}

// The extension follows the last dot of the file name, so a.b.jpeg gives jpeg. Neither the dot in
// the folder p.d nor the leading dot of .hidden counts; both paths fall back to *.* with an empty
// extension.
TEST(ClipboardSaveAs, FilterFollowsTheExtension) {
    const struct {
        const wchar_t* path;
        save_as_offer expected;
    } cases[] = {
        {L"/p/pic.png", {L"pic.png", L"*.png", L"png"}},
        {L"/p.d/noext", {L"noext", L"*.*", L""}},
        {L"/p/.hidden", {L".hidden", L"*.*", L""}},
        {L"/p/a.b.jpeg", {L"a.b.jpeg", L"*.jpeg", L"jpeg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(QString::fromWCharArray(c.path).toStdString()));
        const save_as_offer offer = save_as_offer_for(c.path);
        EXPECT_EQ(offer.name, c.expected.name);
        EXPECT_EQ(offer.filter, c.expected.filter);
        EXPECT_EQ(offer.extension, c.expected.extension);
    }
}

// What the clipboard holds after a copy.
struct Held {
    std::u16string text;
    std::optional<std::string> html;
    std::vector<std::wstring> files;
    bool bitmap = false;
};

// Missing text becomes an empty string, whereas missing HTML stays nullopt, so a test can tell
// that the format is absent. The open is checked with EXPECT_TRUE because ASSERT_TRUE does not
// compile in a function that returns a value.
Held clipboard_now() {
    UiLib::CDataObject data;
    EXPECT_TRUE(UiLib::OpenClipboard());
    UiLib::GetClipboardDataObject(data);
    UiLib::CloseClipboard();
    return {data.GetText().value_or(u""), data.GetHtmlBlock(), data.GetFiles(),
            data.HasFormat(UiLib::CF_DIB)};
}

class InputClipboard : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Points temporary files at this test's own folder, where the bitmap test looks for the
        // file a paste creates. The variable holds for the whole process, hence the unset in
        // TearDown.
        setenv("TMPDIR", QDir::toNativeSeparators(temp.path()).toLocal8Bit().constData(), 1);
        box.edit->SetOleCallback(&callback);
        box.edit->SetRichEditCallback(&callback);
        photo = pictures.png("photo.png", 30, 20);
        // The percent sign tests the escaping of sources: a copy writes it as %25 and leaves the
        // space alone, and a paste has to get the same path back.
        photo2 = pictures.png("pic 100%.png", 10, 10, Qt::blue);
        smile = pictures.png("smile.png", 24, 24, Qt::yellow);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // The box's content, object by object.
    std::vector<std::wstring> content() { return box_content(box.edit); }
    void copy_all() {
        box.edit->SetSelAll();
        box.edit->Copy();
        const long end = box.edit->GetTextLength();
        // Typing over a full selection would replace it. With the caret at the end, the picture
        // test can add a second picture behind the first after copying.
        box.edit->SetSel(end, end);
    }

    QTemporaryDir temp;
    composer_test::Pictures pictures;
    ComposerWindow box;
    std::wstring photo, photo2, smile;
    // Has to stay below box: members are initialised in declaration order, and this initialiser
    // reads box.edit.
    CRichEditOleCallback callback{
        box.edit, {.face_text = [](int id) { return L"[face" + std::to_wstring(id) + L"]"; }}};
};

TEST_F(InputClipboard, CopyWritesTextAndTheFragmentWithObjects) {
    box.text(u"ab");
    box.image(smile, 7);
    insert_mention(box.edit, L"42", L"B\"o", false);
    box.image(photo2, -1);
    box.text(u"\r<c>");
    copy_all();

    const Held held = clipboard_now();
    EXPECT_EQ(held.text, u"ab \n<c>") << "the mention's trailing space is text; the line ends as this system's do";
    ASSERT_TRUE(held.html.has_value());
    const std::wstring fragment =
        L"ab<IMG src=\"file://" + smile +
        L"\" data-faceid=\"7\" data-facetext=\"[face7]\">"
        L"<a id=\"atuser\" atuserid=\"42\" atnickname=\"B&quot;o\" href=\"javascript:void(0);\">@B&quot;o</a> "
        L"<IMG src=\"file://" +
        QString::fromStdWString(photo2).replace("%", "%25").toStdWString() + L"\"><BR />&lt;c&gt;";
    EXPECT_EQ(*held.html, html_clipboard_block(fragment));
    EXPECT_TRUE(held.files.empty()) << "the plain text is not empty";
    EXPECT_FALSE(held.bitmap);
}

// The files follow the order of the pictures. A bitmap goes along with photo alone, but no longer
// once photo2 makes it two.
TEST_F(InputClipboard, PicturesAloneAreOfferedAsFilesAndOneAlsoAsBitmap) {
    box.image(photo, -1);
    copy_all();
    Held held = clipboard_now();
    EXPECT_TRUE(held.text.empty());
    EXPECT_TRUE(held.html.has_value());
    EXPECT_EQ(held.files, std::vector<std::wstring>{photo});
    EXPECT_TRUE(held.bitmap);

    box.image(photo2, -1);
    copy_all();
    held = clipboard_now();
    EXPECT_EQ(held.files, (std::vector<std::wstring>{photo, photo2}));
    EXPECT_FALSE(held.bitmap);
}

TEST_F(InputClipboard, TextAloneIsCopiedWithoutHtml) {
    box.text(u"plain");
    copy_all();
    const Held held = clipboard_now();
    EXPECT_EQ(held.text, u"plain");
    EXPECT_FALSE(held.html.has_value());
}

TEST_F(InputClipboard, PastingOwnHtmlRestoresObjectsInOrder) {
    box.text(u"ab\r");
    box.image(smile, 7);
    insert_mention(box.edit, L"1234567", L"Ann", false);
    box.image(photo2, -1);
    const std::vector<std::wstring> before = content();
    copy_all();
    box.edit->SetText(L"");
    box.edit->Paste();
    EXPECT_EQ(content(), before);
    // The five are "ab" with its line break, the emoticon, the mention, the space behind it and
    // the picture. The count keeps two empty lists from passing as equal.
    EXPECT_EQ(before.size(), 5u);
}

TEST_F(InputClipboard, APasteIsBoundedByTheBoxLimitAndFiftyPictures) {
    // The shape of the fragment that froze the window: long text and many pictures.
    std::string fragment;
    for (int i = 0; i < 60; ++i)
        fragment += "<div>line " + std::to_string(i) + "<img src=\"file://" + to_narrow(photo) + "\"></div>";
    // Pushes the text over the box's limit, so that the length check below meets a paste that was
    // cut.
    fragment += "<p>" + std::string(40000, 'x') + "</p>";
    int dropped = 0;
    CRichEditOleCallback bounded{box.edit, {.pictures_dropped = [&](int count) { dropped += count; }}};
    box.edit->SetOleCallback(&bounded);
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::EmptyClipboard();
    UiLib::SetClipboardHtml(block_with(fragment));
    UiLib::CloseClipboard();
    box.edit->Paste();

    EXPECT_EQ(box.edit->GetObjectCount(), CRichEditOleCallback::kMaxPastedPictures);
    EXPECT_EQ(dropped, 10);
    EXPECT_EQ(box.edit->GetTextLength(), box.edit->GetLimitText());
    const std::vector<std::wstring> now = content();
    EXPECT_EQ(now.front(), L"line 0");
    EXPECT_EQ(now.back().substr(0, 9), L"\rline 50\r") << "text goes on behind the last picture kept";
    ASSERT_TRUE(box.edit->Undo());
    EXPECT_EQ(box.edit->GetTextLength(), 0) << "the paste is one edit";
}

TEST_F(InputClipboard, PastedBitmapBecomesOnePrivateFile) {
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::EmptyClipboard();
    ASSERT_TRUE(UiLib::SetClipboardBitmapFile(photo));
    UiLib::CloseClipboard();
    box.edit->Paste();

    const std::vector<std::wstring> now = content();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].rfind(L"image -1 ", 0), 0u);
    // The prefix "image -1 " is nine characters long, so the path starts at index 9.
    const std::wstring path = now[0].substr(9);
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(temp.path().toStdString()));
    // The paste makes a folder directly under the temporary one with nothing else in it. The modes
    // checked below let only the owner in, to the folder as well as the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    struct stat info {};
    ASSERT_EQ(stat(fs::path(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(path).extension(), ".png");
}

TEST_F(InputClipboard, PastedFileListGoesToTheWindow) {
    std::vector<std::wstring> dropped;
    // Both files are pictures, yet they must reach drop_files as a list, in order, and leave the
    // box empty.
    CRichEditOleCallback files_callback{box.edit, {.drop_files = [&](const auto& f) { dropped = f; }}};
    box.edit->SetOleCallback(&files_callback);
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::EmptyClipboard();
    UiLib::SetClipboardFiles({photo, smile});
    UiLib::CloseClipboard();
    box.edit->Paste();
    EXPECT_EQ(dropped, (std::vector<std::wstring>{photo, smile}));
    EXPECT_EQ(box.edit->GetTextLength(), 0);
}

}  // namespace
