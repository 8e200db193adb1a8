#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"
#include "talkpane/dlg_face.h"
#include "talkpane/face_ctrl.h"
#include "talkpane/face_manager.h"
#include "test_folders.h"

// The process's emoticon catalogue for picker tests: 100 one-colour emoticons, more than the
// 98 cells of the grid. Set before anything asks for the catalogue.
namespace face_test {

inline QRgb colour_of(int id) {
    return qRgb(40 + id * 2, 250 - id * 2, (id * 37) % 256);
}

class CatalogueEnvironment : public ::testing::Environment {
public:
    static constexpr int kCount = 100;
    void SetUp() override {
        QString json = "[";
        for (int id = 0; id < kCount; ++id) {
            QImage image(10, 10, QImage::Format_ARGB32);
            image.fill(colour_of(id));
            image.save(dir_.filePath(QString("f%1.png").arg(id)), "PNG");
            json += QString("%1{\"id\": %2, \"file\": \"f%2.png\"}").arg(id ? "," : "").arg(id);
        }
        QFile file(dir_.filePath("face.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((json + "]").toUtf8());
        file.close();
        qel::talkpane::face_manager::set_folder(dir_.path().toStdWString() + L"/");
    }

private:
    QTemporaryDir dir_;
};

// A window with the emoticon button at the top right of a 1000 x 700 work area.
inline const wchar_t* kButtonSkin =
    L"<Window size=\"200,60\"><HorizontalLayout><Control/>"
    L"<Option name=\"optFace\" width=\"30\" height=\"30\"/></HorizontalLayout></Window>";

// A chat window's toolbar: the button first, at the window's left edge.
inline const wchar_t* kLeftButtonSkin =
    L"<Window size=\"600,60\"><HorizontalLayout><Option name=\"optFace\" width=\"30\" height=\"30\"/>"
    L"<Control/></HorizontalLayout></Window>";

struct OpenPicker {
    explicit OpenPicker(const wchar_t* skin = kButtonSkin, UiLib::POINT at = {800, 10}) : owner(skin) {
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1000, 700}, UiLib::RECT{0, 0, 1000, 700});
        owner.open();
        owner.MoveWindow(at.x, at.y);
        owner.ShowWindow();
        button = owner.find<UiLib::CControlUI>(L"optFace");
        picker = qel::talkpane::dlg_face::show(
            button, nullptr,
            [this](qel::talkpane::FaceEvent event, UiLib::CRichEditUI*, int id, const std::wstring& path) {
                events.push_back({event, id, path});
            });
        handle = picker ? picker->GetHWND() : nullptr;
    }
    ~OpenPicker() {
        // The picker deletes itself once closed: reach it only through a handle that still lives.
        if (handle && UiLib::CWindowWnd::FromHandle(handle)) {
            picker->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::CWindowWnd::FromHandle(handle); }));
        }
        UiLib::ClearScreenGeometry();
    }

    struct Event {
        qel::talkpane::FaceEvent event;
        int id;
        std::wstring path;
    };
    ResourcePathScope skins{test_folders::source(L"/resources/data/skins/")};
    SkinWindow owner;
    UiLib::CControlUI* button = nullptr;
    qel::talkpane::dlg_face* picker = nullptr;
    UiLib::HWND handle = nullptr;
    std::vector<Event> events;
};

// The picker's grid, grabbed, shows the first 98 emoticons of the catalogue's 100 in their cells
// (`cells` are checked one by one: those the screen shows).
inline void expect_grid_draws_the_first_98(OpenPicker& open, std::initializer_list<int> cells) {
    ASSERT_NE(open.picker, nullptr);
    UiLib::CFaceCtrlUI* grid = open.picker->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetIds().size(), 100u);
    const QImage image = uitest::grab(*open.picker);
    if (const char* keep = std::getenv("FACE_PICKER_GRAB")) image.save(keep);
    const qreal scale = image.devicePixelRatio();
    const auto pixel_at_cell = [&](int index) {
        const UiLib::RECT cell = grid->GetCellRect(index);
        return image.pixel(int(((cell.left + cell.right) / 2) * scale),
                           int(((cell.top + cell.bottom) / 2) * scale));
    };
    for (int index : cells) {
        EXPECT_EQ(QColor(pixel_at_cell(index)).name(), QColor(colour_of(index)).name()) << index;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y) | 0xFF000000;
            ASSERT_NE(rgb, colour_of(98) | 0xFF000000) << "entry 98 is not drawn";
            ASSERT_NE(rgb, colour_of(99) | 0xFF000000) << "entry 99 is not drawn";
        }
    }
}

}  // namespace face_test
