/*
 * Gives tests an input box they can fill piece by piece. ComposerWindow opens the skin and looks
 * up the rich edit, then text, image and object pass one piece each to it, so the order of calls
 * decides the content. Pictures writes the files whose paths image takes.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <uilib/rich_edit.h>
#include <vector>

#include "skin_window.h"

// An input box in a window, filled step by step, with the pictures it embeds.
namespace composer_test {

inline const wchar_t* kComposerSkin =
    L"<Window size=\"400,160\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"16\" bold=\"true\"/>"
    L"<Font id=\"4\" name=\"WenQuanYi Micro Hei\" size=\"12\"/>"
    L"<VerticalLayout><RichEdit name=\"input\" font=\"0\" textcolor=\"#FF123456\"/></VerticalLayout></Window>";

// An object of a class the composer does not know.
class ForeignObject : public UiLib::COleObject {
public:
    UiLib::GUID GetUserClassID() const override { return {0x1, 0x2, 0x3, {4, 4, 4, 4, 4, 4, 4, 4}}; }
    UiLib::SIZE GetExtent() const override { return {8, 8}; }
    void Draw(QPainter&, const UiLib::RECT&) override {}
};

class Pictures {
public:
    // The file lives in a temporary folder that goes with this object, so keep the Pictures alive
    // for as long as its path is in use. A name used twice overwrites the earlier picture.
    std::wstring png(const QString& name, int width, int height, QColor colour = Qt::red) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir_.filePath(name);
        image.save(path, "PNG");
        return path.toStdWString();
    }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

class ComposerWindow {
public:
    ComposerWindow() {
        window.open();
        edit = window.find<UiLib::CRichEditUI>(L"input");
    }
    void text(const std::u16string& value) { edit->ReplaceSel(value); }
    void image(const std::wstring& path, int id) { edit->InsertImage(path, id); }
    void object() { edit->InsertObject(std::make_shared<ForeignObject>()); }

    SkinWindow window{kComposerSkin};
    // Points into window's control tree, so it is of no use once window is gone.
    UiLib::CRichEditUI* edit = nullptr;
};

}  // namespace composer_test
