/*
 * Supplies what the rich edit tests work with: image files on disk, an embedded object that is not
 * an image, a callback that records what the edit asks, and a skin with a plain and a password
 * edit. The callback serves as both of the edit's callback interfaces, and a test steers its
 * answers through accept and insert, then reads the recorded lists.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <uilib/rich_edit.h>
#include <vector>

#include "skin_window.h"

// Pictures written for a test, and a rich edit window around them.
class PictureFiles {
public:
    // A one-colour PNG of the given size; answers its path.
    std::wstring png(const QString& name, int width, int height, QColor colour = Qt::red) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path.toStdWString();
    }
    // A file with the given bytes.
    std::wstring file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The QFile closes as it goes out of scope, so the bytes are written out before the caller
        // uses the path.
        return path.toStdWString();
    }

private:
    // Deletes the folder and its files when this object goes, so the returned paths are good only
    // as long as it lives.
    QTemporaryDir dir_;
};

// An object of the test's own class, drawn as a filled rectangle.
class BoxObject : public UiLib::COleObject {
public:
    // Lets a test tell this object from an image object by the clsid the edit reports.
    static constexpr UiLib::GUID kClassId{0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
    explicit BoxObject(UiLib::SIZE size = {12, 12}) : size_(size) {}
    UiLib::GUID GetUserClassID() const override { return kClassId; }
    UiLib::SIZE GetExtent() const override { return size_; }
    void Draw(QPainter& painter, const UiLib::RECT& bounds) override {
        painter.fillRect(
            QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top), Qt::blue);
    }

private:
    UiLib::SIZE size_;
};

// Records what the rich edit asks of its callbacks.
class RecordingCallback : public UiLib::IRichEditOleCallback, public UiLib::IRichEditCallback {
public:
    struct Query {
        UiLib::UINT operation;
        std::u16string text;
        std::vector<std::wstring> files;
    };
    bool QueryAcceptData(UiLib::CRichEditUI* edit, const UiLib::CDataObject& data, UiLib::UINT operation,
                         bool) override {
        // Data without text is recorded as an empty string, so a file drop shows an empty text and
        // a filled file list.
        queries.push_back({operation, data.GetText().value_or(u""), data.GetFiles()});
        // Runs before the answer is given, so a test can insert content itself and still return
        // false to keep the edit from importing the data as well.
        if (insert) insert(edit);
        return accept;
    }
    bool GetClipboardData(UiLib::CRichEditUI*, const UiLib::CHARRANGE& range,
                          UiLib::UINT operation) override {
        copies.emplace_back(range, operation);
        // False leaves the copy to the edit, which then fills the clipboard itself.
        return false;
    }
    void GetContextMenu(UiLib::CRichEditUI*, UiLib::UINT selType, UiLib::COleObject* object,
                        const UiLib::CHARRANGE& range) override {
        menus.push_back({selType, object, range});
    }
    void OnActivateObject(UiLib::CRichEditUI*, UiLib::COleObject* object) override {
        activated.push_back(object);
    }

    struct Menu {
        UiLib::UINT selType;
        // Not an owning pointer: tests compare it with the object they hold through a REOBJECT.
        UiLib::COleObject* object;
        UiLib::CHARRANGE range;
    };
    bool accept = false;
    // What the callback inserts itself when asked.
    std::function<void(UiLib::CRichEditUI*)> insert;
    std::vector<Query> queries;
    std::vector<std::pair<UiLib::CHARRANGE, UiLib::UINT>> copies;
    std::vector<Menu> menus;
    std::vector<UiLib::COleObject*> activated;
};

// The password edit turns wantreturn off, while the input edit sets neither and runs on its
// defaults.
inline const wchar_t* kRichEditSkin =
    L"<Window size=\"300,120\"><VerticalLayout>"
    L"<RichEdit name=\"input\" height=\"80\" textcolor=\"#FF000000\"/>"
    L"<RichEdit name=\"secret\" height=\"30\" password=\"true\" wantreturn=\"false\" textcolor=\"#FF000000\"/>"
    L"</VerticalLayout></Window>";
