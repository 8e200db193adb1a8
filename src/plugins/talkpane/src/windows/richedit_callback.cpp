/*
 * Handles what goes into and out of a chat edit box: paste and drop, copy and cut, the context
 * menu and the opening of pictures. Pasted data is tried as HTML, then as a bitmap, then as files,
 * and becomes text, picture or mention insertions through the edit control or the hooks. Copying
 * writes the selection in matching formats, so mentions and pictures can come back through the
 * HTML path. The context menu works in two steps: GetContextMenu remembers the picture, and a
 * later click saves it.
 */
#include "talkpane/richedit_callback.h"

#include <QString>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "interface/log_interface.h"
#include "talkpane/clipboard_formats.h"
#include "talkpane/file_helpers.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/mention_object.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kMenuText = L"talkpane/menu_richedit.xml";
constexpr const wchar_t* kMenuImage = L"talkpane/menu_richedit_image.xml";

// Writes the bytes into a new file of the user's own folder ("paste_XXXXXX.png", mode 0600);
// empty when it cannot.
std::wstring save_pasted_png(const std::string& png) {
    std::string pattern = to_narrow(file_upload_utils::private_temp_folder()) + "paste_XXXXXX.png";
    // The 4 is the length of ".png", which mkstemps must leave alone. It replaces the six X
    // characters in pattern itself, so pattern holds the real path from here on.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return {};
    size_t done = 0;
    // write may take only part of the data or be interrupted by a signal, so the loop goes on from
    // done until all bytes are out or a real error comes.
    while (done < png.size()) {
        const ssize_t n = write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Closed before the test so the descriptor is released on failure too. A failing close counts
    // as a failed save, since a write error may show up only there.
    const bool closed = close(fd) == 0;
    if (done != png.size() || !closed) {
        unlink(pattern.c_str());
        return {};
    }
    return to_wide(pattern);
}

}  // namespace

// Splits a path into the name, extension and filter for a save dialog. "/tmp/a.png" has its slash
// at 4 and its dot at 6, giving "png" and "*.png". "/tmp/.png" has its dot at 5, right after the
// slash, so it counts as a name without extension and gets "*.*"; so do "/a.b/pic", whose dot lies
// in the folder, and "a.", which has nothing after the dot.
save_as_offer save_as_offer_for(const std::wstring& picture_path) {
    save_as_offer offer;
    const size_t slash = picture_path.find_last_of(L"/\\");
    offer.name = slash == std::wstring::npos ? picture_path : picture_path.substr(slash + 1);
    const size_t dot = picture_path.rfind(L'.');
    const bool has_extension = dot != std::wstring::npos && dot > 0 &&
                               (slash == std::wstring::npos || dot > slash + 1) &&
                               dot + 1 < picture_path.size();
    if (has_extension) {
        offer.extension = picture_path.substr(dot + 1);
        offer.filter = L"*." + offer.extension;
    } else {
        offer.filter = L"*.*";
    }
    return offer;
}

CRichEditOleCallback::CRichEditOleCallback(UiLib::CRichEditUI* edit) : CRichEditOleCallback(edit, hooks{}) {}

// Only the two insert hooks get defaults, so they can be called without a test; the others may
// stay empty and are checked before use. The defaults capture this and must not be called after
// the object is gone.
CRichEditOleCallback::CRichEditOleCallback(UiLib::CRichEditUI* edit, hooks h)
    : edit_(edit), hooks_(std::move(h)) {
    if (!hooks_.insert_image) {
        hooks_.insert_image = [this](const std::wstring& path, int id) {
            return edit_->InsertImage(path, id);
        };
    }
    if (!hooks_.insert_mention) {
        hooks_.insert_mention = [this](const std::wstring& user_id, const std::wstring& nickname) {
            // A pasted mention comes back as it was copied: its own space, if any, is text.
            edit_->InsertObject(
                std::make_shared<COleObjectAt>(edit_, user_id, nickname, mention_style::for_member(false)));
        };
    }
}

// Returns false once the data has been inserted or taken over here, and true when the formats
// tried gave nothing. A call without really set changes nothing.
bool CRichEditOleCallback::QueryAcceptData(UiLib::CRichEditUI*, const UiLib::CDataObject& data,
                                           UiLib::UINT operation, bool really) {
    if (!really) return false;
    if (operation != UiLib::RECO_PASTE && operation != UiLib::RECO_DROP) return true;
    // HTML comes first because a copy made here may also hold plain text, which would lose the
    // mentions and pictures. An unreadable block falls through to the next format.
    if (data.HasFormat(html_clipboard_format())) {
        const std::optional<std::string> block = data.GetHtmlBlock();
        if (block && paste_html(*block)) return false;
    }
    // The bitmap is tried before the file list: copying a single picture writes both, and it
    // should come back as a picture, not as a dropped file. After a refusal the file list still
    // gets its turn.
    if (data.HasFormat(UiLib::CF_DIB)) {
        const std::optional<UiLib::ClipboardImage> image = data.GetBitmap();
        if (image && paste_bitmap(*image)) return false;
        if (hooks_.picture_refused) hooks_.picture_refused();
    }
    if (data.HasFormat(UiLib::CF_HDROP)) {
        const std::vector<std::wstring> files = data.GetFiles();
        if (!files.empty()) {
            if (hooks_.drop_files) hooks_.drop_files(files);
            return false;
        }
    }
    return true;
}

// False means the block could not be read and nothing was inserted; true is returned even when the
// items were all empty or over the limit.
bool CRichEditOleCallback::paste_html(const std::string& block) {
    const std::optional<std::vector<html_item>> items = read_html_items(block);
    if (!items) return false;
    int pictures = 0;
    for (const html_item& item : *items) {
        if (item.value.empty()) continue;
        // Pictures past the limit are counted but not inserted, while text and mentions after them
        // still are. Two pictures too many leave pictures at the limit plus 2, so pictures_dropped
        // gets 2.
        if (item.kind == html_item_kind::picture && ++pictures > kMaxPastedPictures) continue;
        switch (item.kind) {
            case html_item_kind::text:
                // Converts through QString because ReplaceSel is given UTF-16; where wchar_t has
                // 32 bits, a character beyond the basic plane becomes two units.
                edit_->ReplaceSel(QString::fromStdWString(item.value).toStdU16String());
                break;
            case html_item_kind::picture:
                hooks_.insert_image(picture_source_path(item.value), item.face_id);
                break;
            case html_item_kind::mention:
                hooks_.insert_mention(item.value, item.nickname);
                break;
        }
    }
    if (pictures > kMaxPastedPictures && hooks_.pictures_dropped)
        hooks_.pictures_dropped(pictures - kMaxPastedPictures);
    return true;
}

bool CRichEditOleCallback::paste_bitmap(const UiLib::ClipboardImage& image) {
    const std::wstring path = save_pasted_png(image.png);
    if (path.empty()) {
        QEL_LOG_ERROR(L"CRichEditOleCallback::paste_bitmap the picture could not be saved");
        return false;
    }
    // The id -1 marks an ordinary picture, which OnActivateObject will open. The file must stay
    // after a successful insert, as the picture was inserted by its path; after a refusal it is
    // removed again.
    if (hooks_.insert_image(path, -1)) return true;
    std::error_code ec;
    fs::remove(native_path(path), ec);
    return false;
}

bool CRichEditOleCallback::GetClipboardData(UiLib::CRichEditUI* edit, const UiLib::CHARRANGE& range,
                                            UiLib::UINT operation) {
    if (operation != UiLib::RECO_COPY && operation != UiLib::RECO_CUT) return false;
    if (!edit) return false;
    // The selection is gathered before the clipboard is opened, so the clipboard is held only for
    // the writing. Each return after the opening has to close it.
    const copied_selection copied = copy_selection(edit, range, hooks_.face_text);
    if (!UiLib::OpenClipboard()) return false;
    if (!UiLib::EmptyClipboard()) {
        UiLib::CloseClipboard();
        return false;
    }
    if (copied.has_object) write_html_clipboard(copied.fragment);
    // Text wins over files: a mixed selection offers its pictures only through the HTML fragment.
    // A selection without text offers the file list, plus a bitmap if there is exactly one file.
    if (!copied.text.empty()) {
        write_text_clipboard(copied.text);
    } else if (!copied.files.empty()) {
        write_file_list_clipboard(copied.files);
        if (copied.files.size() == 1) write_bitmap_clipboard(copied.files.front());
    }
    UiLib::CloseClipboard();
    return true;
}

void CRichEditOleCallback::GetContextMenu(UiLib::CRichEditUI*, UiLib::UINT, UiLib::COleObject* object,
                                          const UiLib::CHARRANGE&) {
    const wchar_t* skin = kMenuText;
    if (object) {
        const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object);
        // Objects other than pictures, such as mentions, get no menu.
        if (!image) return;
        // A menu click later brings only the item's name, so the path is kept here for "save as".
        picture_path_ = image->GetImagePath();
        skin = kMenuImage;
    }
    UiLib::POINT at{};
    UiLib::GetCursorPos(&at);
    const UiLib::HWND owner = edit_->GetManager() ? edit_->GetManager()->GetPaintWindow() : nullptr;
    menu_keeper_.Popup(skin, at, 1, owner);
}

void CRichEditOleCallback::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    const std::wstring name = element->GetName().str();
    long start = 0, end = 0;
    edit_->GetSel(start, end);
    if (name == L"menu_richedit_cut" || name == L"menu_richedit_copy") {
        // Equal ends mean a bare caret with nothing to cut or copy.
        element->SetEnabled(start != end);
    } else if (name == L"menu_richedit_paste") {
        element->SetEnabled(edit_->IsPaste());
    }
}

void CRichEditOleCallback::OnMenuItemClick(UiLib::LPCTSTR name) {
    const std::wstring item = name ? name : L"";
    if (item == L"menu_richedit_cut") {
        edit_->Cut();
    } else if (item == L"menu_richedit_copy") {
        edit_->Copy();
    } else if (item == L"menu_richedit_paste") {
        edit_->Paste();
    } else if (item == L"menu_richedit_sel_all") {
        edit_->SetSelAll();
    } else if (item == L"menu_richedit_save_as" && hooks_.choose_save_path && !picture_path_.empty()) {
        // The dialog's answer comes when this object may be gone with its conversation: only
        // copies are used after it.
        const std::wstring picture = picture_path_;
        const std::optional<std::wstring> target = hooks_.choose_save_path(save_as_offer_for(picture));
        if (!target) return;
        std::error_code ec;
        // With ec given, a failure is logged instead of thrown. Choosing the picture's own file as
        // target is such a failure and leaves it as it was.
        fs::copy_file(native_path(picture), native_path(*target), fs::copy_options::overwrite_existing, ec);
        if (ec) QEL_LOG_ERROR(L"CRichEditOleCallback::OnMenuItemClick the picture could not be saved");
    }
}

void CRichEditOleCallback::OnActivateObject(UiLib::CRichEditUI*, UiLib::COleObject* object) {
    const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object);
    // Pictures with another id, such as a face_id passed on by paste_html, are not opened.
    if (image && image->GetImageId() == -1 && hooks_.open_picture) hooks_.open_picture(image->GetImagePath());
}

}  // namespace qel::talkpane
