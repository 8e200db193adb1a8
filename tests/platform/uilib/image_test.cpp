#include <QColor>
#include <QImage>
#include <functional>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <uitest/ui_driver.h>
#include <vector>

#include "image_pixels_check.h"
#include "skin_window.h"
#include "uilib/image_text.h"

#include <sys/stat.h>

using namespace UiLib;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kYellow = 0xFFFFFF00;

// The images the cases draw, written into a temporary resource folder.
class ImageFolder {
public:
    ImageFolder() : scope_(base_.path().toStdWString()) {
        // 20 x 20 in quadrants: red, green / blue, yellow.
        QImage block(20, 20, QImage::Format_ARGB32);
        QPainter painter(&block);
        painter.fillRect(0, 0, 10, 10, QColor::fromRgba(kRed));
        painter.fillRect(10, 0, 10, 10, QColor::fromRgba(kGreen));
        painter.fillRect(0, 10, 10, 10, QColor::fromRgba(kBlue));
        painter.fillRect(10, 10, 10, 10, QColor::fromRgba(kYellow));
        painter.end();
        save(block, "block.png");
        // 12 x 12: a black 4-pixel frame around yellow.
        QImage frame(12, 12, QImage::Format_ARGB32);
        frame.fill(kBlack);
        QPainter(&frame).fillRect(4, 4, 4, 4, QColor::fromRgba(kYellow));
        save(frame, "frame.png");
        // Red with a magenta (mask colour) left half.
        QImage masked(20, 20, QImage::Format_ARGB32);
        masked.fill(kRed);
        QPainter(&masked).fillRect(0, 0, 10, 20, QColor(255, 0, 255));
        save(masked, "masked.png");
    }
    std::filesystem::path path(const char* name) const {
        return std::filesystem::path(base_.path().toStdString()) / name;
    }
    void save(const QImage& image, const char* name) const {
        ASSERT_TRUE(image.save(QString::fromStdString(path(name).string()), "PNG"));
    }

private:
    QTemporaryDir base_;
    ResourcePathScope scope_;
};

// A pixel of the grab and what it should be, within `tolerance` per channel.
struct Probe {
    POINT pt;
    QRgb expected;
    int tolerance = 0;
};

struct ImageCase {
    const char* what;
    std::wstring image;  // the control's bkimage, drawn over white
    SIZE size;           // the control's size at the window's top-left
    std::vector<Probe> probes;
};

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::wstring skin_with(const std::wstring& image, SIZE size) {
    std::wstring quoted;
    for (wchar_t ch : image) {
        quoted += ch == L'"' ? std::wstring(L"&quot;") : std::wstring(1, ch);
    }
    return L"<Window size=\"100,100\"><Container bkcolor=\"#FFFFFFFF\"><Control name=\"c\" width=\"" +
           std::to_wstring(size.cx) + L"\" height=\"" + std::to_wstring(size.cy) + L"\" bkimage=\"" + quoted +
           L"\"/></Container></Window>";
}

QImage draw(const std::wstring& image, SIZE size) {
    SkinWindow window(skin_with(image, size));
    window.open();
    window.ShowWindow();
    return uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

using ImageTest = UiTest;

TEST_F(ImageTest, DescriptionsDrawAsTheirKeysSay) {
    ImageFolder folder;
    const QRgb grayOfRed = qRgb(qGray(kRed), qGray(kRed), qGray(kRed));
    const ImageCase cases[] = {
        {"a bare file name fills the control", L"block.png", {40, 40}, {{{5, 5}, kRed}, {{35, 35}, kYellow}}},
        {"res names the file as well", L"res='block.png'", {40, 40}, {{{5, 5}, kRed}, {{35, 5}, kGreen}}},
        {"dest places it inside the control",
         L"file='block.png' dest='10,10,30,30'",
         {40, 40},
         {{{5, 5}, kWhite}, {{12, 12}, kRed}, {{28, 28}, kYellow}, {{35, 35}, kWhite}}},
        {"source takes a part of the image",
         L"file='block.png' source='10,0,20,10'",
         {40, 40},
         {{{5, 5}, kGreen}, {{35, 35}, kGreen}}},
        {"nine-grid corners keep their size",
         L"file='frame.png' corner='4,4,4,4'",
         {40, 40},
         {{{2, 2}, kBlack}, {{8, 8}, kYellow}, {{20, 2}, kBlack}, {{37, 37}, kBlack}, {{30, 30}, kYellow}}},
        {"nine-grid at another size",
         L"file='frame.png' corner='4,4,4,4'",
         {80, 30},
         {{{2, 15}, kBlack},
          {{6, 15}, kYellow},
          {{74, 15}, kYellow},
          {{78, 15}, kBlack},
          {{40, 28}, kBlack}}},
        {"without corners the frame stretches", L"file='frame.png'", {40, 40}, {{{8, 8}, kBlack}}},
        {"gray", L"file='block.png' gray='true'", {40, 40}, {{{5, 5}, grayOfRed, 2}}},
        {"fade", L"file='block.png' fade='128'", {40, 40}, {{{5, 5}, qRgb(255, 127, 127), 3}}},
        {"mask", L"file='masked.png' mask='#FFFF00FF'", {40, 40}, {{{5, 5}, kWhite}, {{35, 5}, kRed}}},
        {"unknown keys are skipped",
         L"file='block.png' hole='true' xtiled='true'",
         {40, 40},
         {{{5, 5}, kRed}}},
    };
    for (const ImageCase& c : cases) {
        QImage image = draw(c.image, c.size);
        for (const Probe& probe : c.probes) {
            const QRgb seen = image.pixel(probe.pt.x, probe.pt.y);
            EXPECT_TRUE(near(seen, probe.expected, probe.tolerance))
                << c.what << ": at " << probe.pt.x << "," << probe.pt.y << " got " << std::hex << seen
                << " expected " << probe.expected;
        }
    }
}

// Images are drawn from a form kept for drawing (premultiplied alpha): the pixels are those the
// painter draws from the file as read.
TEST_F(ImageTest, ImagesWithStraightAlphaDrawAsThePainterDrawsTheirFile) {
    expect_images_drawn_as_the_painter_draws_their_files();
}

TEST_F(ImageTest, TheSpacedFormDrawsLikeTheCompactOne) {
    ImageFolder folder;
    const QImage spaced = draw(L"file = 'block.png' dest='9, 10, 41, 42'", {50, 50});
    const QImage compact = draw(L"file='block.png' dest='9,10,41,42'", {50, 50});
    EXPECT_EQ(spaced.pixel(12, 14), kRed);
    EXPECT_TRUE(spaced == compact);
}

// Faces as the lists draw them: by their name or their full path, in colour or grey (offline).
// The grey one is kept between paints, yet shows the file's new content once it changed.
TEST_F(ImageTest, AFacePaintedBeforeItsFileExistsShowsOnceWrittenAndRewritten) {
    ImageFolder folder;
    const std::wstring full = folder.path("face.png").wstring();
    const struct {
        std::wstring image;
        bool gray;
    } faces[] = {{L"file='face.png' zoomalg='bilinear'", false},
                 {L"file='face.png' zoomalg='bilinear' gray='true'", true},
                 {L"file='" + full + L"' gray='true'", true}};
    auto shown = [](QRgb colour, bool gray) {
        return gray ? qRgb(qGray(colour), qGray(colour), qGray(colour)) : colour;
    };
    for (const auto& [image, gray] : faces) {
        SCOPED_TRACE(testing::Message() << QString::fromStdWString(image).toStdString());
        std::filesystem::remove(folder.path("face.png"));
        SkinWindow window(skin_with(image, {40, 40}));
        window.open();
        window.ShowWindow();
        auto* face = window.find<CControlUI>(L"c");
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), kWhite);

        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(kBlue);
        folder.save(picture, "face.png");
        face->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), shown(kBlue, gray));
        face->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), shown(kBlue, gray));
        TImageInfo info;
        ASSERT_TRUE(CPaintManagerUI::AddImage(L"face.png", &info));
        EXPECT_EQ(info.nX, 10);

        // The rewritten file carries a later modification time (set, so the test does not wait).
        picture.fill(kGreen);
        folder.save(picture, "face.png");
        const auto written = std::filesystem::last_write_time(folder.path("face.png"));
        std::filesystem::last_write_time(folder.path("face.png"), written + std::chrono::seconds(2));
        face->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), shown(kGreen, gray));

        EXPECT_TRUE(CPaintManagerUI::RemoveImage(L"face.png"));
        EXPECT_FALSE(CPaintManagerUI::RemoveImage(L"face.png"));
        EXPECT_FALSE(CPaintManagerUI::AddImage(L"absent.png"));
    }
}

// A name found once is drawn from the file it was found at while that file stays; when the file
// goes, or the resource folders change, the name is looked for again.
TEST_F(ImageTest, AFaceFoundBeforeIsLookedForAgainWhenItsFileGoesOrTheFoldersChange) {
    ImageFolder first;  // the resource folder
    ImageFolder second;
    ImageFolder module;  // the resource module's folder
    const CDuiString savedModule = CPaintManagerUI::GetResourceDll();
    CPaintManagerUI::SetResourceDll(module.path("").wstring().c_str());
    QImage picture(10, 10, QImage::Format_ARGB32);
    const struct {
        const char* what;
        std::function<void()> move;
        QRgb shown;
    } steps[] = {
        {"the file removed: the module's folder holds the name",
         [&] { std::filesystem::remove(first.path("face.png")); }, kGreen},
        {"the resource folder set to another holding the name",
         [&] { CPaintManagerUI::SetResourcePath(second.path("").wstring().c_str()); }, kYellow},
    };
    picture.fill(kBlue);
    first.save(picture, "face.png");
    picture.fill(kGreen);
    module.save(picture, "face.png");
    picture.fill(kYellow);
    second.save(picture, "face.png");
    CPaintManagerUI::SetResourcePath(first.path("").wstring().c_str());
    SkinWindow window(skin_with(L"file='face.png'", {40, 40}));
    window.open();
    window.ShowWindow();
    auto* face = window.find<CControlUI>(L"c");
    EXPECT_EQ(uitest::grab(window).pixel(20, 20), kBlue);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.move();
        face->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), step.shown);
    }
    CPaintManagerUI::SetResourceDll(savedModule);
    CPaintManagerUI::RemoveAllImages();
}

// A resource name is looked for under the resource folder first, then under the module's, at each
// look: a file put into the first folder later wins from then on, and goes again with its file.
TEST_F(ImageTest, FindResourceFileAnswersTheFirstFolderHoldingTheNameNow) {
    namespace fs = std::filesystem;
    ImageFolder first;  // the resource folder
    ImageFolder module;
    ImageFolder other;
    const CDuiString savedPath = CPaintManagerUI::GetResourcePath();
    const CDuiString savedModule = CPaintManagerUI::GetResourceDll();
    CPaintManagerUI::SetResourcePath(first.path("").wstring().c_str());
    CPaintManagerUI::SetResourceDll(module.path("").wstring().c_str());
    fs::create_directories(module.path("skin"));
    fs::copy_file(module.path("block.png"), module.path("skin") / "face.png");
    auto found = [] { return fs::path(CPaintManagerUI::FindResourceFile(L"skin\\face.png").str()); };
    EXPECT_EQ(found(), module.path("skin") / "face.png");
    fs::create_directories(first.path("skin"));
    fs::copy_file(module.path("block.png"), first.path("skin") / "face.png");
    EXPECT_EQ(found(), first.path("skin") / "face.png") << "put into the first folder";
    fs::remove(first.path("skin") / "face.png");
    EXPECT_EQ(found(), module.path("skin") / "face.png") << "gone from the first folder";
    fs::remove_all(module.path("skin"));
    EXPECT_EQ(found(), fs::path()) << "nowhere";
    fs::create_directories(other.path("skin"));
    fs::copy_file(other.path("block.png"), other.path("skin") / "face.png");
    CPaintManagerUI::SetResourceDll(other.path("").wstring().c_str());
    EXPECT_EQ(found(), other.path("skin") / "face.png") << "the module folder set to another";
    CPaintManagerUI::SetResourcePath(savedPath);
    CPaintManagerUI::SetResourceDll(savedModule);
}

// Files found once are watched, not looked at at every paint: each change of the file, of its
// folder or of a folder above it shows at the very next paint.
TEST_F(ImageTest, AFaceShowsEachChangeOfItsFileOrItsFoldersAtTheNextPaint) {
    namespace fs = std::filesystem;
    QTemporaryDir other;
    ImageFolder folder;  // the resource folder
    const fs::path elsewhere = other.path().toStdString();
    const fs::path faces = folder.path("set") / "faces";
    const fs::path face = faces / "face.png";
    fs::create_directories(faces);
    auto write = [](const fs::path& at, QRgb colour, int side) {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(at.string()), "PNG"));
    };
    // A file rewritten within the same second at the same size is told by its time, set later here.
    auto later = [](const fs::path& at, int seconds) {
        fs::last_write_time(at, fs::last_write_time(at) + std::chrono::seconds(seconds));
    };
    write(face, kBlue, 10);
    const struct {
        const char* what;
        std::function<void()> change;
        QRgb shown;
    } steps[] = {
        {"rewritten in place, larger", [&] { write(face, kGreen, 12); }, kGreen},
        {"touched after a rewrite of the same size", [&] { write(face, kRed, 12); later(face, 3); }, kRed},
        {"replaced by a file renamed over it",
         [&] {
             write((elsewhere / "new.png"), kYellow, 10);
             fs::rename((elsewhere / "new.png"), face);
         },
         kYellow},
        {"written through another name of the file",
         [&] {
             fs::create_hard_link(face, (elsewhere / "link.png"));
             write((elsewhere / "link.png"), kBlack, 10);
             later((elsewhere / "link.png"), 6);
         },
         kBlack},
        {"removed", [&] { fs::remove(face); }, kWhite},
        {"written again", [&] { write(face, kBlue, 10); }, kBlue},
        {"a folder above renamed away and made anew with another face",
         [&] {
             fs::rename(folder.path("set"), folder.path("gone"));
             fs::create_directories(faces);
             write(face, kGreen, 10);
         },
         kGreen},
        {"its folder removed with it", [&] { fs::remove_all(faces); }, kWhite},
    };
    SkinWindow window(skin_with(L"file='set/faces/face.png'", {40, 40}));
    window.open();
    window.ShowWindow();
    auto* control = window.find<CControlUI>(L"c");
    EXPECT_EQ(uitest::grab(window).pixel(20, 20), kBlue);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        control->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), step.shown);
        control->Invalidate();
        EXPECT_EQ(uitest::grab(window).pixel(20, 20), step.shown) << "painted again";
    }
    CPaintManagerUI::RemoveAllImages();
}

// Whether an inotify descriptor of this process watches the file at `at` (by its inode).
bool watched_by_the_process(const std::filesystem::path& at) {
    namespace fs = std::filesystem;
    struct stat file {};
    if (::stat(at.c_str(), &file) != 0) return false;
    const std::string inode = " ino:" + (std::ostringstream() << std::hex << file.st_ino).str() + " ";
    std::error_code ignored;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", ignored)) {
        if (fs::read_symlink(fd.path(), ignored) != "anon_inode:inotify") continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string line; std::getline(info, line);)
            if (line.rfind("inotify ", 0) == 0 && line.find(inode) != std::string::npos) return true;
    }
    return false;
}

// A watch spares the looks after the first one, and every watch the process holds makes its end
// wait for the kernel to tear it down: a face painted once is not watched, painted again it is.
TEST_F(ImageTest, AFaceIsWatchedOnlyOnceItIsLookedAtAgain) {
    ImageFolder folder;
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(kBlue);
    folder.save(picture, "once.png");
    SkinWindow window(skin_with(L"file='once.png'", {40, 40}));
    window.open();
    window.ShowWindow();
    auto* control = window.find<CControlUI>(L"c");
    ASSERT_EQ(uitest::grab(window).pixel(20, 20), kBlue);
    EXPECT_FALSE(watched_by_the_process(folder.path("once.png"))) << "painted once";
    control->Invalidate();
    ASSERT_EQ(uitest::grab(window).pixel(20, 20), kBlue);
    EXPECT_TRUE(watched_by_the_process(folder.path("once.png"))) << "painted again";
    CPaintManagerUI::RemoveAllImages();
}

// The name's format is tried first; a file whose content is another format, or whose name says
// none, still loads by its content.
TEST_F(ImageTest, AFileLoadsByItsContentWhateverItsNameSays) {
    ImageFolder folder;
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(kBlue);
    for (const char* name : {"plain.png", "png_named.bmp", "png_named.jpg", "no_suffix", "upper.PNG"}) {
        folder.save(picture, name);
        TImageInfo info;
        ASSERT_TRUE(CPaintManagerUI::AddImage(QString::fromLatin1(name).toStdWString().c_str(), &info)) << name;
        EXPECT_EQ(info.nX, 6) << name;
        EXPECT_EQ(info.nY, 4) << name;
    }
    CPaintManagerUI::RemoveAllImages();
}

TEST_F(ImageTest, TheCacheKeepsTheMostRecentlyUsedImagesWithinItsBound) {
    ImageFolder folder;
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(kRed);
    const int count = 257;  // one more than the cache keeps
    for (int i = 0; i < count; ++i) {
        folder.save(dot, ("dot" + std::to_string(i) + ".png").c_str());
    }
    auto name = [](int i) { return L"dot" + std::to_wstring(i) + L".png"; };
    CPaintManagerUI::RemoveAllImages();
    for (int i = 0; i < count - 1; ++i) {
        ASSERT_TRUE(CPaintManagerUI::AddImage(name(i).c_str()));
    }
    ASSERT_TRUE(CPaintManagerUI::AddImage(name(0).c_str())) << "used again: now the most recent";
    ASSERT_TRUE(CPaintManagerUI::AddImage(name(count - 1).c_str()));
    EXPECT_FALSE(CPaintManagerUI::RemoveImage(name(1).c_str())) << "the least recently used went";
    EXPECT_TRUE(CPaintManagerUI::RemoveImage(name(0).c_str()));
    EXPECT_TRUE(CPaintManagerUI::RemoveImage(name(count - 1).c_str()));
    CPaintManagerUI::RemoveAllImages();
}

TEST_F(ImageTest, AButtonsForegroundImageDrawsOverWhicheverStateImageShows) {
    ImageFolder folder;
    // The tip: the block's red quarter in the control's top-left 10 x 10 corner.
    const std::wstring tip = L"file='block.png' source='0,0,10,10' dest='0,0,10,10'";
    struct Case {
        const char* what;
        const wchar_t* element;
        const wchar_t* state;  // attributes giving the state whose image shows
    };
    const Case cases[] = {
        {"button", L"Button", L"normalimage=\"file='frame.png'\""},
        {"selected option", L"Option", L"selected=\"true\" selectedimage=\"file='frame.png'\""},
        {"ticked check box", L"CheckBox", L"selected=\"true\" selectedimage=\"file='frame.png'\""},
        {"partial check box", L"CheckBox", L"partial=\"true\" partialimage=\"file='frame.png'\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinWindow window(L"<Window size=\"100,100\"><Container bkcolor=\"#FFFFFFFF\"><" +
                          std::wstring(c.element) + L" name=\"b\" width=\"40\" height=\"40\" " + c.state +
                          L" foreimage=\"" + tip + L"\"/></Container></Window>");
        window.open();
        window.ShowWindow();
        auto* button = window.find<CButtonUI>(L"b");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetForeImage().str(), tip);
        QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(5, 5), kRed) << "the tip over the state image";
        EXPECT_EQ(image.pixel(20, 20), kYellow) << "the state image elsewhere";
        EXPECT_EQ(image.pixel(37, 37), kBlack);

        button->SetForeImage(L"");
        image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(5, 5), kBlack) << "without the tip the state image shows there";
        button->SetForeImage(tip.c_str());
        EXPECT_EQ(uitest::grab(window).convertToFormat(QImage::Format_ARGB32).pixel(5, 5), kRed);
    }
}

TEST(ImageFileDescription, PathsFromOutsideAreQuotedSoTheyStayOneValue) {
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"/home/a/face.png", nullptr, L"file='/home/a/face.png'"},
        {L"/home/o'brien/face.png", L"zoomalg='bilinear'",
         L"file=\"/home/o'brien/face.png\" zoomalg='bilinear'"},
        {L"/x/\"q\".png", nullptr, L"file='/x/\"q\".png'"},
        {L"/x/'\".png", nullptr, L""},
    };
    for (const auto& [path, extra, expected] : cases)
        EXPECT_EQ(UiLib::ImageFileDescription(path, extra), expected) << expected;
}
