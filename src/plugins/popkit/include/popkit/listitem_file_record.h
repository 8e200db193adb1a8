#pragma once

#include <uilib/event_center.h>
#include <uilib/list.h>

#include "popkit/file_record_rules.h"

namespace qel::file_trans {
class isession;
}

namespace qel::popkit {

// Private ids of popkit's module event centre for the file rows: a download's progress
// (wparam bytes per second, lparam bytes received) and end (wparam the result), each with the
// session's id as the first payload; a row's finished download (the message id and the folder).
enum file_record_event : UiLib::UINT {
    FILEREC_PROGRESS = 0,
    FILEREC_FINISHED = 1,
    FILEREC_STORED = 2,
};

// What FILEREC_STORED carries.
struct stored_download {
    std::wstring msg_id;
    std::wstring folder;
    std::wstring name;  // the file's name there: a free one when the peer's name was taken
};

// One row of the file-record panel: a file of the conversation and its download.
class listitem_file_record : public UiLib::CListContainerElementUI {
public:
    explicit listitem_file_record(file_record_data record);
    ~listitem_file_record() override;

    void DoInit() override;
    const file_record_data& record() const { return record_; }

    bool downloading() const { return session_ != nullptr; }
    bool downloaded() const { return downloaded_; }
    // The folder the row shows (a local record's path, or where the file was downloaded).
    std::wstring shown_path() const;
    // The shown folder and the record's base name (empty for a remote file not downloaded, or a
    // record without a usable name), and whether something is there.
    std::wstring file_path() const;
    bool file_present() const;

    // Into `folder` (empty: the user's receive folder), opened after when asked; only a remote
    // file with a web address that is not downloading already.
    void start_download(const std::wstring& folder, bool open_after);
    void cancel_download();
    // The file when it is here (else the box and the red name), a remote one downloaded first.
    void open();
    void open_folder();
    void copy();
    // The file's path, when it names a regular file (never a folder) it is removed.
    bool delete_file();
    // The file was found missing: the red name, no longer downloaded.
    void mark_missing();

    // The record's base name in `folder`; empty without a name or a folder.
    std::wstring path_in(const std::wstring& folder) const;
    // The downloaded flag and the folder of a finished download.
    void set_downloaded(const std::wstring& folder);
    // The file, received elsewhere, lies in `folder` under the stored name: the row shows it
    // received there (true); false when nothing is there.
    bool take_received(const std::wstring& folder, const std::wstring& stored_name);

private:
    void on_progress(UiLib::EventArgs& args);
    void on_finished(UiLib::EventArgs& args);
    void show_progress(bool shown);
    void show_received(const std::wstring& folder, const std::wstring& name);
    void release_session();
    UiLib::CControlUI* part(const wchar_t* name) const;

    file_record_data record_;
    file_trans::isession* session_ = nullptr;
    bool downloaded_ = false;
    bool open_after_ = false;
    UiLib::EventHandler on_progress_;
    UiLib::EventHandler on_finished_;
};

// The user's receive folder (ends with "/"), made when missing; empty without the settings.
std::wstring receive_folder();

}  // namespace qel::popkit
