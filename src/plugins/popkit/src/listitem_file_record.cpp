/*
 * Runs one row of the file record list: it builds the controls, downloads a remote file and opens,
 * copies, shows or deletes the file on disk. A download goes from start_download to a transfer
 * session whose callback posts events to the module's event center; on_progress and on_finished
 * pick out those of their own session by id. The folder label is part of the row's state, because
 * file_path reads the folder back from it. A remote row has a local path only while downloaded_ is
 * set.
 */
#include "popkit/listitem_file_record.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/dialog_builder.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/slider.h>
#include <winport/desktop_shell.h>
#include <winport/utf8.h>

#include "filexfer/ifilexfer.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "popkit/check_boxes.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace fs = std::filesystem;

constexpr UiLib::DWORD kFinishedColor = 0xFF3A95DE;
constexpr UiLib::DWORD kFailedColor = 0xFFB21607;
constexpr UiLib::DWORD kRemoteColor = 0xFFF49C14;
constexpr int kRowHeight = 42;
constexpr int kRowHeightDownloading = 76;

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"panel_file_record", key).GetData();
}

fs::path as_path(const std::wstring& path) {
    return fs::path(winport::detail::to_utf8(path));
}

// An empty path and a failed query both count as absent; the error code form keeps the check from
// throwing.
bool exists(const std::wstring& path) {
    std::error_code ignored;
    return !path.empty() && fs::exists(as_path(path), ignored);
}

std::wstring with_separator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

// Drops the last slash and what follows: "/home/a/b.txt" gives "/home/a". A name without a slash
// gives an empty text, which callers take as no folder.
std::wstring folder_of(const std::wstring& path) {
    const auto separator = path.find_last_of(L'/');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

void message(const wchar_t* key) {
    UiLib::MessageBoxW::Show(nullptr, text(key).c_str(), text(L"msgbox_tilte").c_str());
}

// The desktop learns late (off the UI thread) that nothing took a path it had started to open:
// the user is told then; the box needs nothing of the row, which may be gone by that time.
winport::shell_failed say_when_nothing_opened(const wchar_t* key) {
    return [said = text(key), caption = text(L"msgbox_tilte")] { UiLib::MessageBoxW::ShowLater(said, caption); };
}

// Opens the file with its application (else shows it in its folder); says so when neither opens.
void open_with_desktop(const std::wstring& path) {
    if (!winport::shell_open(path, say_when_nothing_opened(L"msgbox_no_program"))) message(L"msgbox_no_program");
}

// Reported on filexfer's thread; the row reads its session only on the UI thread.
int32_t transfer_callback(int32_t event, file_trans::isession* session) {
    if (!session) return 0;
    // The event carries the session's id and not its pointer, since the row may have released the
    // session by the time the event is handled. The shared pointer keeps the number alive until
    // then.
    auto id = std::make_shared<uint64_t>(session->get_id());
    // Any event that isn't progress is passed on as the end of the transfer, with its result.
    if (event == file_trans::event_progress)
        module_event_center().SendEvent(FILEREC_PROGRESS, static_cast<UiLib::WPARAM>(session->get_speed()),
                                        static_cast<UiLib::LPARAM>(session->get_transferred()), id);
    else
        module_event_center().SendEvent(FILEREC_FINISHED, static_cast<UiLib::WPARAM>(session->get_result()), 0, id);
    return 0;
}

// One builder serves the rows of this list; it holds the parsed markup between calls to DoInit.
UiLib::CDialogBuilder& row_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

}  // namespace

// The configured folder with a slash at its end, created if missing. Empty when there are no
// settings or no folder is set. A failure to create it is not reported here and shows up later,
// when the file can't be stored.
std::wstring receive_folder() {
    const kx::statebank_wrapper* data = services().global_data;
    glb::icfg_mgr* settings = data ? data->cfg_mgr.get() : nullptr;
    if (!settings) return {};
    settings->lock();
    kx::interface_lock held(settings);
    const std::wstring folder = with_separator(kx::istr_text(settings->file_trans_path));
    std::error_code ignored;
    if (!folder.empty()) fs::create_directories(as_path(folder), ignored);
    return folder;
}

listitem_file_record::listitem_file_record(file_record_data record) : record_(std::move(record)) {
    on_progress_ = [this](UiLib::EventArgs& args) { on_progress(args); };
    on_finished_ = [this](UiLib::EventArgs& args) { on_finished(args); };
    // The event center gets the addresses of these two members, so the destructor must remove the
    // same ones before the row's memory goes. Registered rows also receive events of other rows'
    // downloads and filter them by id.
    module_event_center().RegisterEvent(FILEREC_PROGRESS, &on_progress_);
    module_event_center().RegisterEvent(FILEREC_FINISHED, &on_finished_);
}

listitem_file_record::~listitem_file_record() {
    module_event_center().RemoveEvent(FILEREC_PROGRESS, &on_progress_);
    module_event_center().RemoveEvent(FILEREC_FINISHED, &on_finished_);
    // A download still under way ends with its row. This runs while the child controls still
    // exist, which show_progress looks up.
    cancel_download();
}

UiLib::CControlUI* listitem_file_record::part(const wchar_t* name) const {
    // Lets const methods look up children; FindControl is called on a non-const object.
    return const_cast<listitem_file_record*>(this)->FindControl(name);
}

void listitem_file_record::DoInit() {
    // A row that already has children was built before, so a repeated call does nothing.
    if (GetCount() > 0) return;
    // The row skin is read once; every row builds from its markup.
    static bool parsed = false;
    const bool built = parsed ? row_builder().Create(nullptr, m_pManager, this) != nullptr
                              : row_builder().Create(L"popkit/listitem_file_record.xml", nullptr, m_pManager, this) !=
                                    nullptr;
    // Set only after a successful build, so a failed first read is tried again by the next row.
    parsed = parsed || built;
    if (!built) return;
    if (auto* check = dynamic_cast<UiLib::CCheckBoxUI*>(part(L"opt_check"))) style_check_box(*check);
    part(L"label_file_name")->SetText(record_.file_name.c_str());
    part(L"label_date")->SetText(record_date_text(record_.date).c_str());
    UiLib::CControlUI* from = part(L"label_from");
    UiLib::CControlUI* where = part(L"label_file_path");
    if (record_.remote) {
        from->SetText(L"<langid::remote>");
        from->SetTextColor(kRemoteColor);
        // A remembered download counts only if the file is still there under the record's name;
        // otherwise the row shows as remote and can be downloaded anew.
        if (!record_.download_folder.empty() && exists(path_in(record_.download_folder))) {
            set_downloaded(record_.download_folder);
        } else {
            where->SetText(L"<langid::remote>");
        }
    } else {
        from->SetText(L"<langid::local>");
        // For a local record path is the folder, while for a remote one it is the address that
        // start_download uses. A local record without a folder falls back to the receive folder.
        const std::wstring folder = record_.path.empty() ? receive_folder() : record_.path;
        where->SetText(folder.c_str());
        where->SetToolTip(folder.c_str());
    }
    UiLib::CControlUI* sender = part(L"label_sender");
    sender->SetText(record_.sender_name.c_str());
    sender->SetToolTip(record_.sender_name.c_str());
    // The part after the last dot picks the icon: "report.pdf" asks for public/file_icon/pdf.png.
    // If that image can't be loaded, also when the name has no dot, other.png is used.
    const auto dot = record_.file_name.rfind(L'.');
    const std::wstring picture =
        L"public/file_icon/" + (dot == std::wstring::npos ? std::wstring() : record_.file_name.substr(dot + 1)) + L".png";
    part(L"label_icon")->SetBkImage(UiLib::CPaintManagerUI::AddImage(picture.c_str()) ? picture.c_str()
                                                                                      : L"public/file_icon/other.png");
    part(L"label_file_size")->SetText(record_size_text(record_.size).c_str());
    show_progress(false);
}

// Reads the folder from the label, so whatever DoInit or set_downloaded wrote there is what
// file_path builds on. Changing the label's text changes where the row looks for its file.
std::wstring listitem_file_record::shown_path() const {
    UiLib::CControlUI* where = part(L"label_file_path");
    return where ? where->GetText().GetData() : L"";
}

std::wstring listitem_file_record::path_in(const std::wstring& folder) const {
    // Empty when either half is missing, so a bare folder is never taken for the file.
    return record_.file_name.empty() || folder.empty() ? std::wstring() : with_separator(folder) + record_.file_name;
}

std::wstring listitem_file_record::file_path() const {
    // A remote file not downloaded has no local path: the row shows a word, not a folder.
    return !record_.remote || downloaded_ ? path_in(shown_path()) : std::wstring();
}

bool listitem_file_record::file_present() const {
    return exists(file_path());
}

void listitem_file_record::show_progress(bool shown) {
    for (const wchar_t* name : {L"button_cancel_down", L"progress_download", L"label_download"}) {
        if (UiLib::CControlUI* control = part(name)) control->SetVisible(shown);
    }
    // Starting again resets the text and the bar, so nothing from an earlier download remains
    // visible.
    if (shown) {
        part(L"label_download")->SetText(L"<langid::linking>");
        if (auto* bar = dynamic_cast<UiLib::CProgressUI*>(part(L"progress_download"))) {
            bar->SetMinValue(0);
            bar->SetMaxValue(100);
            bar->SetValue(0);
        }
    }
    // The row grows to make room for the bar and shrinks back afterwards.
    SetFixedHeight(shown ? kRowHeightDownloading : kRowHeight);
}

void listitem_file_record::release_session() {
    if (session_) session_->release();
    // Cleared at once, because session_ doubles as the sign that a download is running.
    session_ = nullptr;
}

void listitem_file_record::start_download(const std::wstring& folder, bool open_after) {
    // Needs a remote record with an http address and no download in progress, so a second click
    // during a download is ignored.
    if (!record_.remote || !record_.path.starts_with(L"http") || session_) return;
    file_trans::ifilexfer* transfer = services().file_transfer;
    const std::wstring into = folder.empty() ? receive_folder() : with_separator(folder);
    // Only the peer's base name goes into the folder.
    const std::optional<std::wstring> target = download_target(into, record_.file_name);
    if (!transfer || !target) {
        QEL_LOG_ERROR(L"listitem_file_record::start_download refused: name length %zu, folder length %zu",
                      record_.file_name.size(), into.size());
        return;
    }
    // Remembered until on_finished, which opens the file if the download was started by open.
    open_after_ = open_after;
    file_trans::isession* session = nullptr;
    if (!transfer->create_session(&session) || !session) return;
    session->set_type(file_trans::type_download);
    session->set_url(record_.path.c_str());
    session->set_local_path(target->c_str());
    // A negative recorded size becomes 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    session->set_file_size(static_cast<uint64_t>(std::max<int64_t>(0, record_.size)));
    session->set_callback(&transfer_callback);
    // Set before the transfer starts, so the id check in the event handlers can match from the
    // first event on.
    session_ = session;
    show_progress(true);
    // A transfer that didn't start will not report an end, so the session and the progress display
    // are undone here.
    if (!transfer->transfer_async(session)) {
        release_session();
        show_progress(false);
    }
}

void listitem_file_record::cancel_download() {
    if (!session_) return;
    // Cancelled before it is released, as the call still needs the session. Events already on
    // their way are then dropped, since session_ is null.
    if (file_trans::ifilexfer* transfer = services().file_transfer) transfer->cancel(session_);
    show_progress(false);
    release_session();
}

void listitem_file_record::on_progress(UiLib::EventArgs& args) {
    auto id = std::static_pointer_cast<uint64_t>(args.spParam1);
    // Events of other rows, or late ones after a cancel, end here.
    if (!session_ || !id || *id != session_->get_id()) return;
    const auto received = static_cast<int64_t>(args.lParam);
    wchar_t line[128];
    // The speed came in wParam and the amount in lParam. With 1572864 of 3145728 bytes at 524288 a
    // second the line reads "1.50MB/3.00MB(512.00KB/s)".
    std::swprintf(line, std::size(line), L"%ls/%ls(%ls/s)", record_size_text(received).c_str(),
                  record_size_text(record_.size).c_str(), record_size_text(static_cast<int64_t>(args.wParam)).c_str());
    part(L"label_download")->SetText(line);
    // A size of 0 has no share to show.
    if (auto* bar = dynamic_cast<UiLib::CProgressUI*>(part(L"progress_download")); bar && record_.size > 0)
        bar->SetValue(static_cast<int>(std::min<int64_t>(100, received * 100 / record_.size)));
}

void listitem_file_record::on_finished(UiLib::EventArgs& args) {
    auto id = std::static_pointer_cast<uint64_t>(args.spParam1);
    if (!session_ || !id || *id != session_->get_id()) return;
    const auto result = static_cast<int32_t>(args.wParam);
    // Copied out before release_session, after which the session may no longer be read.
    const std::wstring local = session_->get_local_path() ? session_->get_local_path() : L"";
    release_session();
    show_progress(false);
    if (result == file_trans::result_success) {
        const std::wstring folder = folder_of(local);
        // The download took a free name beside a file of the peer's name: the row acts on its own.
        show_received(folder, record_file_name(local));
        // Announces where the file went, keyed by the message id. show_received has run by now, so
        // record_.file_name is the name the file got on disk and not the peer's.
        module_event_center().SendEvent(
            FILEREC_STORED, 0, 0,
            std::make_shared<stored_download>(stored_download{record_.msg_id, folder, record_.file_name}));
        if (open_after_) open_with_desktop(local);
    } else if (result == file_trans::result_failure) {
        // Only a real failure colours the name; any other result just returns the row to its idle
        // look.
        part(L"label_file_name")->SetTextColor(kFailedColor);
    }
}

// Takes over the name on disk before set_downloaded, so file_path joins the right name to the
// right folder.
void listitem_file_record::show_received(const std::wstring& folder, const std::wstring& name) {
    record_.file_name = name;
    part(L"label_file_name")->SetTextColor(kFinishedColor);
    part(L"label_file_name")->SetText(record_.file_name.c_str());
    set_downloaded(folder);
}

// Adopts a file that was stored by something other than this row's own download. The name is
// reduced by record_file_name first, and the row stays as it was, with false returned, unless that
// file exists in the folder.
bool listitem_file_record::take_received(const std::wstring& folder, const std::wstring& stored_name) {
    const std::wstring name = record_file_name(stored_name);
    if (name.empty() || folder.empty() || !exists(with_separator(folder) + name)) return false;
    show_received(folder, name);
    return true;
}

void listitem_file_record::set_downloaded(const std::wstring& folder) {
    record_.download_folder = folder;
    // From here on file_path trusts the label, which is why the label gets the folder in the same
    // step.
    downloaded_ = true;
    if (UiLib::CControlUI* where = part(L"label_file_path")) {
        where->SetText(folder.c_str());
        where->SetToolTip(folder.c_str());
    }
}

// Marks the name in the failure colour. For a remote row the cleared flag also makes the next open
// download the file again; a local row's path does not depend on it.
void listitem_file_record::mark_missing() {
    if (UiLib::CControlUI* name = part(L"label_file_name")) name->SetTextColor(kFailedColor);
    downloaded_ = false;
}

// Opens the file if the row has one on disk. A remote file not yet fetched is downloaded to the
// receive folder first, the empty folder standing for that, and on_finished opens it.
void listitem_file_record::open() {
    if (!record_.remote || downloaded_) {
        const std::wstring path = file_path();
        if (!exists(path)) {
            message(L"msgbox_open_file_fail");
            mark_missing();
            return;
        }
        open_with_desktop(path);
        return;
    }
    start_download(L"", true);
}

void listitem_file_record::open_folder() {
    const std::wstring path = file_path();
    const std::wstring folder = folder_of(path);
    // A remote file that was never downloaded has an empty path and so an empty folder, and it
    // ends in this message as well.
    if (folder.empty() || !exists(folder)) {
        message(L"msgbox_open_path_file");
        mark_missing();
        return;
    }
    // The file selected in its folder, or the folder alone once the file went.
    if (!winport::show_in_folder(exists(path) ? path : folder, say_when_nothing_opened(L"msgbox_open_path_file")))
        message(L"msgbox_open_path_file");
}

void listitem_file_record::copy() {
    const std::wstring path = file_path();
    if (!exists(path)) {
        message(L"msgbox_copy_fail");
        return;
    }
    // File managers paste what they find under these two types.
    auto* data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdWString(path));
    // The plain URL list serves general programs; the second type puts the word copy on its own
    // line before the address, so that file managers copy instead of move.
    data->setUrls({url});
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // The clipboard takes ownership of data here; without a clipboard it is still ours and is
        // deleted below.
        clipboard->setMimeData(data);
    } else {
        delete data;
    }
}

bool listitem_file_record::delete_file() {
    if (record_.is_folder) return false;
    std::error_code ignored;
    const fs::path path = as_path(file_path());
    // One regular file, never a folder and never through a link.
    if (!fs::is_regular_file(fs::symlink_status(path, ignored))) return false;
    // True only if the file was really removed. The row's look and its downloaded_ flag are left
    // as they are.
    return fs::remove(path, ignored);
}

}  // namespace qel::popkit
