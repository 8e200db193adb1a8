#pragma once

#include <functional>
#include <optional>
#include <string>
#include <uilib/menu_keeper.h>
#include <uilib/rich_edit.h>
#include <vector>

#include "talkpane/clipboard_html.h"

namespace qel::talkpane {

// What the save-as item offers for a picture: the proposed name, the filter ("*.png", or "*.*"
// for a name without an extension) and the default extension (empty without one).
struct save_as_offer {
    std::wstring name;
    std::wstring filter;
    std::wstring extension;
};
save_as_offer save_as_offer_for(const std::wstring& picture_path);

// The input box's clipboard, drops, context menu and object activation. The frame makes one per
// input box and fills the hooks that reach beyond the box (its mention insertion, the dropped
// files of its window, the viewer, the save dialog).
class CRichEditOleCallback : public UiLib::IRichEditOleCallback,
                             public UiLib::IRichEditCallback,
                             public UiLib::IMenuEventCallback {
public:
    struct hooks {
        // Inserts a picture or emoticon (id -1 a picture); true when inserted. Default: the box's
        // InsertImage.
        std::function<bool(const std::wstring& path, int id)> insert_image{};
        // Inserts a mention; default: a mention object of another member, without a space.
        std::function<void(const std::wstring& user_id, const std::wstring& nickname)> insert_mention{};
        // Files pasted or dropped as a file list.
        std::function<void(const std::vector<std::wstring>&)> drop_files{};
        // Opens a picture in the viewer.
        std::function<void(const std::wstring& path)> open_picture{};
        // Asks where to save a picture; none when the user cancels.
        std::function<std::optional<std::wstring>(const save_as_offer&)> choose_save_path{};
        // An emoticon's display text.
        face_text_fn face_text{};
        // Pictures of one paste beyond kMaxPastedPictures were dropped (their count).
        std::function<void(int dropped)> pictures_dropped{};
        // The clipboard offered a picture whose bytes are none (or it could not be kept).
        std::function<void()> picture_refused{};
    };
    // Each pasted picture is read and decoded on the UI thread: one paste inserts no more.
    static constexpr int kMaxPastedPictures = 50;

    // Hooks left empty take their defaults.
    explicit CRichEditOleCallback(UiLib::CRichEditUI* edit);
    CRichEditOleCallback(UiLib::CRichEditUI* edit, hooks h);

    bool QueryAcceptData(UiLib::CRichEditUI* edit, const UiLib::CDataObject& data, UiLib::UINT operation,
                         bool really) override;
    bool GetClipboardData(UiLib::CRichEditUI* edit, const UiLib::CHARRANGE& range,
                          UiLib::UINT operation) override;
    void GetContextMenu(UiLib::CRichEditUI* edit, UiLib::UINT selType, UiLib::COleObject* object,
                        const UiLib::CHARRANGE& range) override;
    void OnActivateObject(UiLib::CRichEditUI* edit, UiLib::COleObject* object) override;

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // Reads a pasted "HTML Format" block into the box; false when it is not taken. Text beyond
    // the box's length limit is cut off, pictures beyond kMaxPastedPictures are dropped.
    bool paste_html(const std::string& block);
    // Saves a pasted picture as a PNG file of the user's own and inserts it; false when not taken.
    bool paste_bitmap(const UiLib::ClipboardImage& image);

    // The picture the context menu was last opened on.
    const std::wstring& menu_picture() const { return picture_path_; }

private:
    UiLib::CRichEditUI* edit_;
    hooks hooks_;
    std::wstring picture_path_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::talkpane
