/*
 * Checks the emoticon picker from its data to its window. The catalogue tests write their own
 * face.json and load it directly, and the placement tests call pure functions with made-up
 * rectangles. The window tests open a real picker through face_test::OpenPicker, drive it with
 * mouse events and read the events it reports. Those draw on the process-wide catalogue of 100
 * emoticons, which must be registered before the tests run.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <uilib/gif.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "face_support.h"

namespace {

using namespace qel::talkpane;

// Registered while statics are initialised, hence before the test run starts and calls its SetUp.
// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const kCatalogue = ::testing::AddGlobalTestEnvironment(new face_test::CatalogueEnvironment);

// A face folder with pictures a.png, b.png (loadable) and bad.png (not a picture).
class FaceFolder {
public:
    // bad.png exists but cannot be decoded, which lets a test tell a picture that fails to load
    // from a file that is missing.
    FaceFolder() {
        for (const char* name : {"a.png", "b.png"}) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::green);
            image.save(dir_.filePath(name), "PNG");
        }
        QFile bad(dir_.filePath("bad.png"));
        bad.open(QIODevice::WriteOnly);
        bad.write("not a picture");
    }
    // Replaces face.json on each call, so cases sharing one folder do not see each other's
    // entries, and returns the ids in the order they were loaded. The file stays behind for a
    // later load_catalogue on the same folder.
    std::vector<int> ids_of(const QByteArray& json) const {
        QFile file(dir_.filePath("face.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(json);
        file.close();
        std::vector<int> ids;
        for (const face_entry& entry : face_manager::load_catalogue(folder())) ids.push_back(entry.id);
        return ids;
    }
    // Ends in a slash because file names are appended to it as they are: the path expected for
    // a.png is folder() + L"a.png".
    std::wstring folder() const { return dir_.path().toStdWString() + L"/"; }

private:
    QTemporaryDir dir_;
};

TEST(FaceCatalogue, EntriesNeedAnIdAFileAndAShowThatIsTrue) {
    FaceFolder folder;
    // A bad entry drops out alone, a bad document drops out whole. In the second case only id 4,
    // which has no show, survives, since 1 and "true" are not the JSON value true. The array
    // missing its closing bracket gives no ids, although its one entry is complete.
    const struct {
        const char* name;
        QByteArray json;
        std::vector<int> ids;
    } cases[] = {
        {"show absent or true", R"([{"id":1,"file":"a.png"},{"id":2,"file":"b.png","show":true}])", {1, 2}},
        {"show false, 1 or a text",
         R"([{"id":1,"file":"a.png","show":false},{"id":2,"file":"a.png","show":1},{"id":3,"file":"a.png","show":"true"},{"id":4,"file":"b.png"}])",
         {4}},
        {"no id, id -1 or no file",
         R"([{"file":"a.png"},{"id":-1,"file":"a.png"},{"id":5},{"id":6,"file":"b.png"}])",
         {6}},
        {"picture that does not load",
         R"([{"id":1,"file":"bad.png"},{"id":2,"file":"missing.png"},{"id":3,"file":"a.png"}])",
         {3}},
        {"equal ids all kept", R"([{"id":7,"file":"a.png"},{"id":7,"file":"b.png"}])", {7, 7}},
        {"not an array", R"({"id":1,"file":"a.png"})", {}},
        {"broken JSON", R"([{"id":1,"file":"a.png"})", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder.ids_of(c.json), c.ids);
    }
    EXPECT_TRUE(face_manager::load_catalogue(L"/no/such/folder/").empty());
}

TEST(FaceCatalogue, LookupFindsTheFirstOfEqualIds) {
    FaceFolder folder;
    // Called only to write face.json; the ids it returns do not matter here.
    folder.ids_of(R"([{"id":7,"file":"a.png"},{"id":7,"file":"b.png"}])");
    const face_manager catalogue(face_manager::load_catalogue(folder.folder()));
    ASSERT_NE(catalogue.find(7), nullptr);
    EXPECT_EQ(catalogue.find(7)->path, folder.folder() + L"a.png");
    EXPECT_EQ(catalogue.find(8), nullptr);
}

TEST(FaceCatalogue, DisplayTextFallsBackToUndefine) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("2052");
    QFile texts(root.filePath("2052/faces.xml"));
    ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
    // Two ways to have no text: face_2 is present but empty, and face_3 is not in the group at
    // all. Both must end at the undefine entry.
    texts.write(R"(<?xml version="1.0" encoding="utf-8"?><Language><Group name="sys_default_face">)"
                R"(<String key="face_1">[smile]</String><String key="face_2"></String>)"
                R"(<String key="undefine">[face]</String></Group></Language>)");
    texts.close();
    UiLib::CLanguageUI::SetLanguagePath(root.path().toStdWString().c_str(), L"2052");
    EXPECT_EQ(face_manager::display_text(1), L"[smile]");
    EXPECT_EQ(face_manager::display_text(2), L"[face]");
    EXPECT_EQ(face_manager::display_text(3), L"[face]");
}

TEST(FacePicker, PlacedOverTheButtonInsideItsWindowAndTheWorkArea) {
    const UiLib::RECT work{0, 0, 1000, 700};
    const UiLib::RECT chat{100, 50, 700, 650};
    const UiLib::SIZE size{400, 200};
    const struct {
        const char* name;
        UiLib::RECT button;
        UiLib::RECT owner;
        UiLib::POINT expected;
    } cases[] = {
        {"above, centred", {480, 500, 520, 530}, work, {300, 300}},
        {"near the top: below", {480, 100, 520, 130}, work, {300, 130}},
        {"near the right edge: 5 inside", {960, 500, 990, 530}, work, {595, 300}},
        {"near the left edge: 5 inside", {0, 500, 30, 530}, work, {5, 300}},
        {"no room below either: above", {480, 204, 520, 496}, work, {300, 4}},
        {"near its window's left edge: 5 inside the window", {110, 500, 140, 530}, chat, {105, 300}},
        {"near its window's right edge: 5 inside the window", {660, 500, 690, 530}, chat, {295, 300}},
        {"a window narrower than the picker: their left edges meet",
         {110, 500, 140, 530},
         {100, 50, 300, 650},
         {105, 300}},
        {"the work area comes first", {0, 500, 30, 530}, {-300, 50, 200, 650}, {5, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UiLib::POINT at = place_face_picker(c.button, size, c.owner, work);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST(FacePicker, UsesTheWorkAreaOfTheMonitorUnderTheCursor) {
    const UiLib::RECT primary{0, 0, 1920, 1040};
    // Each entry is the whole monitor followed by its work area. The monitor decides the match and
    // the work area is returned: the cursor at (1920, 10) lies above the work area's top of 30,
    // and (-1, 1023) below its bottom of 990, yet both find their monitor. x = 1920 is also the
    // first column past the primary.
    const std::vector<monitor_area> secondary{{{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}},
                                              {{-1280, 0, 0, 1024}, {-1280, 0, 0, 990}}};
    const struct {
        const char* name;
        UiLib::POINT cursor;
        UiLib::RECT expected;
    } cases[] = {
        {"on the primary", {500, 500}, primary},
        {"on the right one", {1920, 10}, {1920, 30, 3200, 1024}},
        {"on the left one", {-1, 1023}, {-1280, 0, 0, 990}},
        {"off every monitor: the primary", {5000, 5000}, primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UiLib::RECT got = work_area_under(c.cursor, secondary, primary);
        EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
                  std::tie(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
    }
}

class FacePickerWindow : public UiTest {};

TEST_F(FacePickerWindow, OpensBelowAButtonNearTheTopAndInsideTheRightEdge) {
    face_test::OpenPicker open;
    ASSERT_NE(open.picker, nullptr);
    // The button's position is relative to its window, while the picker's geometry is in screen
    // coordinates, so the point is converted before they are compared.
    UiLib::POINT button{open.button->GetPos().left, open.button->GetPos().bottom};
    UiLib::ClientToScreen(open.owner.GetHWND(), &button);
    const QRect placed = open.picker->GetWidget()->geometry();
    EXPECT_EQ(placed.top(), button.y) << "below the button";
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get the edge. The
    // picker's right edge should be at 995.
    EXPECT_EQ(placed.right() + 1, 1000 - 5) << "5 pixels inside the right edge";
}

// The chat window's emoticon button sits at the left of its toolbar: the picker opens over the
// chat window, not hanging out of its left edge.
TEST_F(FacePickerWindow, OpensInsideTheChatWindowFromAButtonAtItsLeftEdge) {
    // At y = 400 there is room for the picker above the toolbar, so only the horizontal placement
    // is put to the test by the button at the left edge.
    face_test::OpenPicker open(face_test::kLeftButtonSkin, UiLib::POINT{200, 400});
    ASSERT_NE(open.picker, nullptr);
    const QRect owner = open.owner.GetWidget()->geometry();
    const QRect placed = open.picker->GetWidget()->geometry();
    EXPECT_GE(placed.left(), owner.left()) << "not out of the window's left edge";
    EXPECT_LE(placed.right(), owner.right());
    EXPECT_EQ(placed.bottom() + 1, owner.top() + open.button->GetPos().top) << "above the button";
}

TEST_F(FacePickerWindow, GridDrawsTheFirst98Emoticons) {
    face_test::OpenPicker open;
    // Ids in this catalogue equal their positions, so a cell's index also gives its expected
    // colour. 97 is the last cell; emoticons 98 and 99 must not be drawn.
    face_test::expect_grid_draws_the_first_98(open, {0, 13, 14, 50, 97});
}

TEST_F(FacePickerWindow, HoverPreviewsAndAClickChoosesIt) {
    face_test::OpenPicker open;
    ASSERT_NE(open.picker, nullptr);
    UiLib::CFaceCtrlUI* grid = open.picker->grid();
    const UiLib::RECT cell = grid->GetCellRect(16);
    const UiLib::POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    uitest::mouse_at(*open.picker, QEvent::MouseMove, centre);
    ASSERT_TRUE(grid->GetPreview()->IsVisible());
    EXPECT_EQ(grid->GetHoverId(), 16);
    // The preview is laid at the hovered cell's own top-left corner, and the click that follows
    // goes to the same point and must still choose 16.
    EXPECT_EQ(grid->GetPreview()->GetPos().left, cell.left);
    EXPECT_EQ(grid->GetPreview()->GetPos().top, cell.top);
    uitest::click_at(*open.picker, centre);
    ASSERT_TRUE(uitest::pump_until([&] { return !open.events.empty(); }));
    EXPECT_EQ(open.events.size(), 1u);
    EXPECT_EQ(open.events[0].event, FaceEvent::chosen);
    EXPECT_EQ(open.events[0].id, 16);
    EXPECT_EQ(open.events[0].path, face_manager::instance().find(16)->path);
}

TEST_F(FacePickerWindow, ClosingWithoutAChoiceReportsClosed) {
    face_test::OpenPicker open;
    ASSERT_NE(open.picker, nullptr);
    // (5, 5) is in the empty part of the owner's window, away from the button at its right end, so
    // the click chooses nothing and only dismisses the picker.
    uitest::system_click_at(open.owner, UiLib::POINT{5, 5});
    ASSERT_TRUE(uitest::pump_until([&] { return !open.events.empty(); }));
    EXPECT_EQ(open.events.size(), 1u);
    EXPECT_EQ(open.events[0].event, FaceEvent::closed);
    // A close carries -2 and an empty path. This differs from the -1 the grid gives when no
    // emoticon is under the mouse.
    EXPECT_EQ(open.events[0].id, -2);
    EXPECT_TRUE(open.events[0].path.empty());
}

// A grid holding fewer emoticons than cells.
class GridWindow : public SkinWindow {
public:
    GridWindow()
        : SkinWindow(
              L"<Window size=\"460,240\"><VerticalLayout><FaceCtrl name=\"face\"/></VerticalLayout></Window>") {
    }
    // Runs while the window builds its skin, so the FaceCtrl tag becomes a grid before find looks
    // for it. Other names get nullptr.
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override {
        return std::wstring(name) == L"FaceCtrl" ? new UiLib::CFaceCtrlUI : nullptr;
    }
};

TEST_F(FacePickerWindow, EmptyCellsHideThePreview) {
    GridWindow window;
    window.open();
    window.ShowWindow();
    auto* grid = window.find<UiLib::CFaceCtrlUI>(L"face");
    ASSERT_NE(grid, nullptr);
    // Ids start at 1 and cells at 0, so the two cannot be mixed up unnoticed: cell 2 must report
    // id 3.
    for (int id : {1, 2, 3}) grid->Add(id);
    const auto centre = [&](int index) {
        const UiLib::RECT cell = grid->GetCellRect(index);
        return UiLib::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    };
    uitest::mouse_at(window, QEvent::MouseMove, centre(2));
    EXPECT_TRUE(grid->GetPreview()->IsVisible());
    EXPECT_EQ(grid->GetHoverId(), 3);
    EXPECT_EQ(grid->GetPreview()->GetToolTip().str(), L"<langid::face_3>")
        << "a key the group lacks stays as written";
    // Cell 5 has a rectangle but no emoticon. The move comes from a filled cell, so the preview
    // has to be taken down and not merely stay hidden.
    uitest::mouse_at(window, QEvent::MouseMove, centre(5));
    EXPECT_FALSE(grid->GetPreview()->IsVisible());
    EXPECT_EQ(grid->GetHoverId(), -1);
}

}  // namespace
