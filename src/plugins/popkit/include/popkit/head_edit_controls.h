#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <uilib/button.h>
#include <uilib/container.h>

#include "popkit/head_crop.h"

namespace qel::popkit {

// Reads a picture file with bounds on its size (a file that declares more is refused, as one
// that cannot be read): a null image then.
QImage read_picture(const std::wstring& path);
// The size a picture file declares, without decoding it; (-1, -1) when unreadable.
QSize picture_size(const std::wstring& path);

// The crop box of the head-image editor (skin class "RectangleEdit"): a square the user drags
// by its middle, corners and edges inside its parent's picture (the limits), never below 50.
class CRectangleEditUI : public UiLib::CButtonUI {
public:
    CRectangleEditUI();
    UiLib::LPCTSTR GetClass() const override { return L"RectangleEditUI"; }
    void DoEvent(UiLib::TEventUI& event) override;
    void PaintStatusImage(QPainter& painter) override;

    // The box inside its parent: top-left corner relative to the parent and side.
    crop_box box() const;
    void place(const crop_box& box);
    void set_limits(const crop_limits& limits) { limits_ = limits; }
    void show_grid(bool shown);
    // Runs after every accepted drag step.
    void on_moved(std::function<void()> moved) { moved_ = std::move(moved); }

private:
    crop_limits limits_;
    UiLib::POINT last_{0, 0};
    int zone_ = zone_move;
    bool grid_ = false;
    std::function<void()> moved_;
};

// A preview of the crop (skin class "ImageHead"): its picture stretched over the control.
class CImageHeadUI : public UiLib::CButtonUI {
public:
    UiLib::LPCTSTR GetClass() const override { return L"ImageHeadUI"; }
    void PaintStatusImage(QPainter& painter) override;

    void set_file(const std::wstring& path);
    void set_pixels(const QImage& pixels);
    // The picture scaled smoothly to `width` x `height` (null without a picture).
    QImage crop_output(int width, int height) const;
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// The picture of the head-image editor with its crop box "rect_edit" (skin class "ImageView"):
// fitted into the view, darkened outside the box; the square under the box goes to the owner's
// previews whenever the box or the picture changes.
class CImageViewUI : public UiLib::CContainerUI {
public:
    using preview_sink = std::function<void(const QImage& square)>;

    UiLib::LPCTSTR GetClass() const override { return L"ImageViewUI"; }
    void SetPos(UiLib::RECT rc) override;
    // The picture and the darkening around the box, under the box itself.
    void PaintStatusImage(QPainter& painter) override;

    bool load(const std::wstring& path);
    void rotate(bool clockwise);
    void show_grid(bool shown);
    void set_owner(preview_sink sink) { sink_ = std::move(sink); }

    const QImage& picture() const { return picture_; }
    // The picture's rectangle relative to the view.
    const crop_rect& fitted() const { return fitted_; }
    CRectangleEditUI* crop_box_control();
    void update_previews();

private:
    QImage picture_;
    std::wstring path_;
    crop_rect fitted_;
    bool laid_out_ = false;
    bool painted_ = false;
    CRectangleEditUI* box_ = nullptr;
    preview_sink sink_;
};

}  // namespace qel::popkit
