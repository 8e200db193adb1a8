#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uilib/export.h"
#include "uilib/types.h"

class QPainter;

namespace UiLib {

// A class id, compared by value.
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};

// An object embedded in a rich edit: one position of its text (U+FFFC), drawn with its bottom
// on the line's bottom. Objects that a window makes derive from it and tell themselves apart by
// their user class id.
class UILIB_API COleObject {
public:
    virtual ~COleObject() = default;
    virtual GUID GetUserClassID() const = 0;
    // Size in pixels.
    virtual SIZE GetExtent() const = 0;
    // Draws the object into `bounds` (window client pixels).
    virtual void Draw(QPainter& painter, const RECT& bounds) = 0;

    // Set by the control holding the object: asks it to paint again (an animation's next frame).
    void SetRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }

protected:
    void Repaint() const {
        if (m_repaint) {
            m_repaint();
        }
    }

private:
    std::function<void()> m_repaint;
};

// {381B86B6-F7EE-4763-B040-538F2738E0CF}: the picture object of CRichEditUI::InsertImage.
inline constexpr GUID CLSID_ImageOleObject{
    0x381B86B6, 0xF7EE, 0x4763, {0xB0, 0x40, 0x53, 0x8F, 0x27, 0x38, 0xE0, 0xCF}};

// A picture from a file with the caller's id (-1 a picture, an emoticon's id, or a placeholder's
// negative id). An animated GIF plays while the object lives.
class UILIB_API CImageOleObject : public COleObject {
public:
    // Null when the file does not decode as a picture within the toolkit's image bound.
    static std::shared_ptr<CImageOleObject> Load(const std::wstring& path, int id);
    ~CImageOleObject() override;

    GUID GetUserClassID() const override { return CLSID_ImageOleObject; }
    // The size shown: the picture's own, or the one it was fitted to.
    SIZE GetExtent() const override;
    SIZE GetImageSize() const;
    // Shows the picture no larger than `largest` (a side of 0 or less: unbounded), in its own
    // proportions; a smaller picture keeps its size.
    void FitWithin(SIZE largest);
    void Draw(QPainter& painter, const RECT& bounds) override;

    int GetImageId() const { return m_id; }
    const std::wstring& GetImagePath() const { return m_path; }

    struct Impl;

private:
    CImageOleObject(std::wstring path, int id);
    std::wstring m_path;
    int m_id;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace UiLib
