/*
 * Puts a face picture on a control, cropped around its centre so that it fills the control without
 * distortion. set_face_image reads the picture's size, lets centre_crop pick the matching part and
 * writes both into the control's background string.
 */
#include "homeview/face_image.h"

#include <QFile>
#include <QImageReader>
#include <QString>
#include <uilib/control.h>

#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

constexpr int32_t face_level = QEL_BUG | QEL_LM_BUG;

}  // namespace

// Cuts the sides of a picture wider than the target shape, or else the top and bottom. For a 50x50
// target, 200x100 gives left 50 and right 150, while 100x200 gives top 50 and bottom 150. Margins
// are truncated, so 103x100 gives 1 and 102. The picture and target heights must not be zero.
crop_rect centre_crop(int width, int height, int dest_width, int dest_height) {
    const float ratio = static_cast<float>(dest_width) / static_cast<float>(dest_height);
    crop_rect cut;
    if (static_cast<float>(width) / static_cast<float>(height) >= ratio) {
        cut.left = static_cast<int>((static_cast<float>(width) - ratio * static_cast<float>(height)) * 0.5f);
        cut.right = width - cut.left;
        cut.bottom = height;
    } else {
        cut.top = static_cast<int>((static_cast<float>(height) - static_cast<float>(width) / ratio) * 0.5f);
        cut.bottom = height - cut.top;
        cut.right = width;
    }
    return cut;
}

picture_size read_picture_size(const std::wstring& file) {
    // The header alone gives the size; nothing of the picture is decoded.
    QImageReader reader(QString::fromStdWString(file));
    const QSize size = reader.size();
    // An unreadable file comes back as 0 by 0, which set_face_image tests for.
    if (!size.isValid()) return {};
    return {size.width(), size.height()};
}

bool set_face_image(UiLib::CControlUI* control, const wchar_t* image) {
    if (!image || !*image) {
        QEL_LOG(face_level, L"BusiNoticeItemBase::set_face_image(LPCTSTR image) image is null or empty!");
        return false;
    }
    if (!control) {
        QEL_LOG(face_level, L"BusiNoticeItemBase::set_face_image(LPCTSTR image) ctrl is null!");
        return false;
    }
    const picture_size size = read_picture_size(image);
    if (size.width == 0 || size.height == 0) {
        QEL_LOG(face_level, L"BusiNoticeItemBase::set_face_image(LPCTSTR image) image size is zero!");
        // This deletes the file itself when no size can be read from it, so callers should pass
        // only pictures that can be fetched again.
        QFile::remove(QString::fromWCharArray(image));
        return false;
    }
    const int dest_width = control->GetFixedWidth();
    const int dest_height = control->GetFixedHeight();
    // Checked before centre_crop, which divides by the target height. Here the file is kept, since
    // the control and not the picture lacks a size.
    if (dest_width == 0 || dest_height == 0) {
        QEL_LOG(face_level, L"BusiNoticeItemBase::set_face_image(LPCTSTR image) dest size is zero!");
        return false;
    }
    const crop_rect cut = centre_crop(size.width, size.height, dest_width, dest_height);
    control->SetBkImage((L"file='" + std::wstring(image) + L"' source='" + std::to_wstring(cut.left) + L"," +
                         std::to_wstring(cut.top) + L"," + std::to_wstring(cut.right) + L"," +
                         std::to_wstring(cut.bottom) + L"'")
                            .c_str());
    return true;
}

}  // namespace qel::homeview
