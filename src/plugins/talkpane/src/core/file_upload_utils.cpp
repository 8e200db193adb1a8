/*
 * Uploads and downloads files for the chat pane, through sessions of the file transfer module or
 * through the HTTP client. Pictures and URL files are handled while the caller waits; offline
 * files run asynchronously and report progress and completion as events, which carry the session
 * id for matching. Service addresses are cached until forget_service_addresses is called.
 * Downloads by URL are serialised per address, so a second caller can use the copy that the first
 * one wrote.
 */
#include "talkpane/file_upload_utils.h"

#include <condition_variable>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <uilib/event_center.h>
#include <unistd.h>

#include "filexfer/ifilexfer.h"
#include "framework/received_names.h"
#include "httpwrap/http_client_interface.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/media_folders.h"
#include "talkpane/picture_check.h"
#include "talkpane/file_helpers.h"
#include "talkpane/plugin_services.h"
#include "talkpane/worker_threads.h"
#include "talkpane/util.h"

namespace qel::talkpane::file_upload_utils {

namespace {

namespace fs = std::filesystem;

// A service address, kept once it is known (an empty answer is asked again next time).
class service_address {
public:
    // The key pointer is kept, not the text, so it must outlive the object; the callers here pass
    // literals.
    explicit service_address(const wchar_t* key) : key_(key) {}
    std::wstring get() {
        std::lock_guard guard(lock_);
        if (address_.empty()) {
            auto* data = services().global_data;
            if (data) address_ = data->web_srv_ini_op.get_ent_url_config(key_, L"");
        }
        // Returned as a copy made under the lock, so forget() on another thread cannot change it
        // while it is in use.
        return address_;
    }
    void forget() {
        std::lock_guard guard(lock_);
        address_.clear();
    }

private:
    const wchar_t* key_;
    std::mutex lock_;
    std::wstring address_;
};

service_address& picture_address() {
    static service_address address(L"pc_upload_pic_etc_url");
    return address;
}

service_address& offline_address() {
    static service_address address(L"upload_offline_files_url");
    return address;
}

bool exists(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(native_path(path), ec);
}

// Gives null when the service is missing or refuses. Otherwise the session has to be released in
// the end, as upload_image does through its holder and cancel_file_session does directly.
file_trans::isession* new_session() {
    auto* transfer = services().file_transfer;
    file_trans::isession* session = nullptr;
    if (!transfer || !transfer->create_session(&session)) return nullptr;
    return session;
}

// The HTTP client of one request, released with the holder and cancelled by the end of the
// plug-in's workers; empty when the module is missing.
kx::utility::cancelled_at_end<curl::http_client_interface> http_client() {
    void* found = nullptr;
    auto* host = services().host;
    if (!host || !host->query_interface_ex(&found, kx::module_ids::httpwrap,
                                           kx::interface_names::http_client_interface))
        found = nullptr;
    return {worker_threads(), static_cast<curl::http_client_interface*>(found)};
}

void send_progress(uint32_t id, file_trans::isession* session) {
    get_event_center().SendEvent(id, static_cast<UiLib::WPARAM>(session->get_speed()),
                                 static_cast<UiLib::LPARAM>(session->get_transferred()),
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(session->get_id())));
}

void send_download_finished(int32_t result, uint64_t serial, bool posted) {
    // Going through intptr_t extends the sign, so a negative result is still negative when the
    // receiver narrows it again.
    const auto wparam = static_cast<UiLib::WPARAM>(static_cast<intptr_t>(result));
    const auto lparam = static_cast<UiLib::LPARAM>(serial);
    if (posted) {
        get_event_center().PostEvent(events::EVT_FILE_DOWNLOAD_FINISHED, wparam, lparam);
    } else {
        get_event_center().SendEvent(events::EVT_FILE_DOWNLOAD_FINISHED, wparam, lparam);
    }
}

std::wstring trimmed(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

// Splits "number|reference|...", whose last 32 characters are taken as the checksum. In
// "12|ab/c|..." the bars are at 2 and 7, so the number is 12 and the reference is the 4 characters
// from position 3. Without any bar the result stays as default-built; with a single one the number
// is read but the result is a failure.
upload_result read_upload_reply(const std::wstring& reply) {
    upload_result read;
    const auto first = reply.find(L'|');
    if (first == std::wstring::npos) return read;
    // Parsing stops at the bar by itself; only the first 10 characters are looked at.
    read.number = std::wcstoll(reply.substr(0, 10).c_str(), nullptr, 10);
    const auto second = reply.find(L'|', first + 1);
    if (second == std::wstring::npos) {
        read.result = file_trans::result_failure;
        return read;
    }
    read.reference = reply.substr(first + 1, second - first - 1);
    constexpr size_t md5_length = 32;
    read.md5 = reply.size() > md5_length ? reply.substr(reply.size() - md5_length) : reply;
    return read;
}

namespace {

// The URLs download_url_file is fetching; a second caller of one waits for the first.
struct downloads_in_progress {
    std::mutex lock;
    std::condition_variable done;
    std::set<std::wstring> urls;
};

downloads_in_progress& downloads() {
    static downloads_in_progress list;
    return list;
}

// Marks a URL as being fetched for as long as the object lives. A thread must not claim a URL it
// already holds, because it would wait for itself.
class download_claim {
public:
    explicit download_claim(const std::wstring& url) : url_(url) {
        std::unique_lock guard(downloads().lock);
        downloads().done.wait(guard, [&] { return downloads().urls.count(url_) == 0; });
        downloads().urls.insert(url_);
    }
    ~download_claim() {
        {
            std::lock_guard guard(downloads().lock);
            // Erased under the lock and before the wake-up, so that a waiter finds the URL free
            // when it tests again.
            downloads().urls.erase(url_);
        }
        // Waiters for different URLs share this one condition, so waking a single one could pick a
        // thread whose URL is still taken.
        downloads().done.notify_all();
    }
    // A copy would release the same claim a second time, possibly after another thread had taken
    // it.
    download_claim(const download_claim&) = delete;
    download_claim& operator=(const download_claim&) = delete;

private:
    std::wstring url_;
};

// The bounds of a media kind's download (0 image, 1 video, 2 audio).
curl::download_kind media_download_kind(int32_t kind) {
    // Values other than 1 and 2 get the picture bounds.
    return kind == 1 ? curl::download_kind::video : kind == 2 ? curl::download_kind::voice : curl::download_kind::picture;
}

void send_url_file_downloaded(const std::wstring& text, const std::wstring& path, int32_t flag,
                              bool fetched) {
    auto record = std::make_shared<url_file_downloaded>(url_file_downloaded{text, path});
    // The flag sits above the low 16 bits and the outcome in bit 0: flag 3 with a successful fetch
    // gives 196609.
    const auto lparam = static_cast<UiLib::LPARAM>((static_cast<intptr_t>(flag) << 16) | (fetched ? 1 : 0));
    UiLib::EventCenter::GetInstance().SendEvent(kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                url_file_downloaded_tag, lparam, record);
}

}  // namespace

void forget_service_addresses() {
    picture_address().forget();
    offline_address().forget();
}

std::wstring private_temp_folder() {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / ("Mirvo-" + std::to_string(getuid()));
    // create_directories leaves an existing folder's mode alone and gives a new one the default
    // mode, so the permissions are set afterwards in both cases. The user id in the name keeps the
    // folders of different users apart.
    fs::create_directories(folder, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return folder.wstring() + L"/";
}

// Waits for the transfer to end. True means that the transfer succeeded, but url is empty if the
// server named no file, so callers have to look at both.
bool upload_image(const std::wstring& path, std::wstring& local_copy, std::wstring& url) {
    local_copy.clear();
    url.clear();
    const std::wstring address = picture_address().get();
    if (address.empty()) QEL_LOG_ERROR(L"file_upload_utils::upload_image url[pc_upload_pic_etc_url] empty");
    file_trans::isession* made = new_session();
    if (!made) {
        QEL_LOG_ERROR(L"file_upload_utils::upload_image create_session failed...");
        return false;
    }
    kx::iface_holder<file_trans::isession> session(made);
    session->set_type(file_trans::type_upload_checked);
    session->set_url(address.c_str());
    session->set_local_path(path.c_str());
    // file_transfer needs no test here, because new_session returns a session only when the
    // service exists.
    if (services().file_transfer->transfer(session.get()) != file_trans::result_success) {
        QEL_LOG_ERROR(L"file_upload_utils::upload_image syn_process failed... file=%ls", path.c_str());
        return false;
    }
    url = session->get_server_file() ? session->get_server_file() : L"";
    if (url.empty()) return true;
    // The copy the message's address resolves to, so the sent picture is never fetched back.
    local_copy = config_manager::instance().get_image_folder() + kx::utility::address_copy_name(url);
    std::error_code ec;
    // An existing copy is kept, and a failed copy does not change the answer, since the upload
    // itself is already done.
    fs::copy_file(native_path(path), native_path(local_copy), fs::copy_options::skip_existing, ec);
    return true;
}

file_trans::isession* upload_offline_asyn(const std::wstring& path) {
    file_trans::isession* session = new_session();
    const std::wstring address = offline_address().get();
    // The configured address may carry the user's token: only its length is logged.
    QEL_LOG_INFO(L"file_upload_utils::upload_offline_asyn url length=%zu, file=%ls", address.size(),
                 path.c_str());
    if (!session) return nullptr;
    session->set_type(file_trans::type_upload_checked);
    session->set_url(address.c_str());
    session->set_local_path(path.c_str());
    // Type, address, path and callback are all set before the transfer starts, as events may
    // arrive from then on.
    session->set_callback(upload_offline_callback);
    services().file_transfer->transfer_async(session);
    return session;
}

// A cancelled upload ends without a finished event, so whoever cancels must not wait for one.
int32_t upload_offline_callback(int32_t event, file_trans::isession* session) {
    if (!session) return 0;
    if (event == file_trans::event_progress) {
        send_progress(events::EVT_FILE_UPLOAD_PROGRESS, session);
        return 0;
    }
    if (event != file_trans::event_finished || session->get_result() == file_trans::result_cancelled)
        return 0;
    auto read = std::make_shared<upload_result>(
        read_upload_reply(trimmed(session->get_server_file() ? session->get_server_file() : L"")));
    read->serial = session->get_id();
    // A failure found in the reply takes precedence; only a reply read without error takes over
    // the session's own result.
    if (read->result == 0) read->result = session->get_result();
    get_event_center().SendEvent(events::EVT_FILE_UPLOAD_FINISHED, 0, 0, read);
    return 0;
}

file_trans::isession* download_offline_asyn(const std::wstring& url, const std::wstring& path,
                                            uint64_t size) {
    file_trans::isession* session = new_session();
    if (!session) {
        QEL_LOG_ERROR(L"create_session failed. ptrSession is nullptr");
        return nullptr;
    }
    session->set_type(file_trans::type_download_checked);
    session->set_url(url.c_str());
    session->set_local_path(path.c_str());
    session->set_file_size(size);
    session->set_callback(download_offline_callback);
    if (!services().file_transfer->transfer_async(session)) {
        QEL_LOG_ERROR(L"asy_realtime_process failed.");
        // The caller does not have the session yet at this point, so the failure is posted instead
        // of sent. The session is still returned, and its id matches the one in the event.
        send_download_finished(file_trans::result_failure, session->get_id(), true);
    }
    return session;
}

int32_t download_offline_callback(int32_t event, file_trans::isession* session) {
    if (!session) return 0;
    if (event == file_trans::event_progress) {
        send_progress(events::EVT_FILE_DOWNLOAD_PROGRESS, session);
    } else if (event == file_trans::event_finished) {
        // Unlike the upload, a cancelled download is reported here too, with whatever result the
        // session holds.
        send_download_finished(session->get_result(), session->get_id(), false);
    }
    return 0;
}

// Cancels before releasing, and after true the pointer must not be used again. Without the service
// it returns false and the session is not released. Null counts as done.
bool cancel_file_session(file_trans::isession* session) {
    if (!session) return true;
    auto* transfer = services().file_transfer;
    if (!transfer) return false;
    transfer->cancel(session);
    session->release();
    return true;
}

// The finished event is sent when a copy is found or a fetch was tried. A missing folder or HTTP
// client returns false without an event.
bool download_url_file(const std::wstring& url, std::wstring& path, int32_t kind, const std::wstring& text,
                       int32_t flag) {
    const std::wstring folder = media_folder(kind);
    if (folder.empty()) return false;
    // Claimed before looking for the copy: a caller that waited here then finds the file the first
    // one wrote and does not fetch it again.
    download_claim claim(url);
    // Named from the whole address: another address ending alike is another file. A copy of this
    // name was written here for this address; one that is no picture is fetched again over.
    path = folder + kx::utility::address_copy_name(url);
    if (exists(path) && (kind != 0 || is_picture_file(path))) {
        send_url_file_downloaded(text, path, flag, true);
        return true;
    }
    auto client = http_client();
    if (!client) return false;
    // The component writes beside the path and renames only a whole answer over it.
    const bool fetched = client->save_to_file(url.c_str(), path.c_str(), media_download_kind(kind));
    send_url_file_downloaded(text, path, flag, fetched);
    return fetched;
}

// Saves under a new id plus the URL's own ending: "a.tar.gz?x=1" contributes ".tar.gz", and a last
// part without a dot gives ".tmp".
bool download_to_temp(const std::wstring& url, std::wstring& path) {
    kx::istr* id = nullptr;
    if (services().im) services().im->CreateUUID(&id);
    kx::iface_holder<kx::istr> held(id);
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole address is used.
    const std::wstring last = url.substr(url.rfind(L'/') + 1);
    const auto dot = last.find(L'.');
    std::wstring name = (held && held->c_str() ? held->c_str() : L"") +
                        (dot == std::wstring::npos ? std::wstring(L".tmp") : last.substr(dot));
    name = name.substr(0, name.find(L'?'));
    // If no id could be made, the name starts with the dot of its ending. It is refused then,
    // because downloads would share one name.
    if (!is_plain_file_name(name) || name.front() == L'.') {
        QEL_LOG_ERROR(L"file_upload_utils::download_to_temp no fresh name for the download");
        return false;
    }
    path = private_temp_folder() + name;
    auto client = http_client();
    return client && client->save_to_file(url.c_str(), path.c_str(), curl::download_kind::picture);
}

}  // namespace qel::talkpane::file_upload_utils
