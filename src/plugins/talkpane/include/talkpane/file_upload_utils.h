#pragma once

#include <cstdint>
#include <string>

#include "interface/url_file_event.h"

namespace qel::file_trans {
class isession;
}  // namespace qel::file_trans

// The plug-in's layer over the chunked file transfer (pictures, offline files) and the HTTP
// client (plain URL downloads). Progress and ends of the asynchronous transfers come as local
// events 3 to 6; serial numbers and byte counts travel in full 64 bits.
namespace qel::talkpane::file_upload_utils {

// What EVT_FILE_UPLOAD_FINISHED carries.
struct upload_result {
    std::wstring md5;        // the last 32 characters of the reply
    std::wstring reference;  // between the reply's first and second "|"
    int64_t number = 0;      // the reply's first ten characters as a decimal number
    uint64_t serial = 0;     // the session's serial number
    int32_t result = 0;      // the session's result; -1 for a reply without its second "|"
};

// What EVT_URL_FILE_DOWNLOADED carries (shared with the image viewer).
using talkpane::url_file_downloaded;
using talkpane::url_file_downloaded_tag;

// The offline upload's trimmed reply "<number>|<reference>|...<md5>", every cut bounded by the
// reply's length; a reply without its second "|" is a failed upload (result -1).
upload_result read_upload_reply(const std::wstring& reply);

// Uploads a picture synchronously; true with its URL and the path of its copy in the image
// folder (empty when the URL's name is not a plain name: nothing is copied then).
bool upload_image(const std::wstring& path, std::wstring& local_copy, std::wstring& url);

// Starts an offline-file upload (events 3, 4); the session is the caller's, null when none.
file_trans::isession* upload_offline_asyn(const std::wstring& path);
// Starts an offline-file download (events 5, 6); null when no session could be made.
file_trans::isession* download_offline_asyn(const std::wstring& url, const std::wstring& path, uint64_t size);
// Cancels the session's transfer and releases the session; true without a session, false
// without the transfer component.
bool cancel_file_session(file_trans::isession* session);

// The session callbacks (the transfer component's threads call them).
int32_t upload_offline_callback(int32_t event, file_trans::isession* session);
int32_t download_offline_callback(int32_t event, file_trans::isession* session);

// The local file of a media URL of kind 0 (image), 1 (video) or 2 (audio) inside the kind's media
// folder, named from the whole URL (`kx::utility::address_copy_name`), fetched unless a good copy
// is there; one URL is fetched by one caller at a time. Sends EVT_URL_FILE_DOWNLOADED with
// (flag << 16) | result, except for a bad kind or no HTTP client.
bool download_url_file(const std::wstring& url, std::wstring& path, int32_t kind, const std::wstring& text,
                       int32_t flag);

// The upload addresses are read from the settings once and kept; this reads them again at the
// next upload (tests that change them).
void forget_service_addresses();

// The user's own temporary folder ("<temp>/Mirvo-<uid>/", made with no access for others).
std::wstring private_temp_folder();

// Fetches a URL into the user's own temporary folder under a fresh name.
bool download_to_temp(const std::wstring& url, std::wstring& path);

}  // namespace qel::talkpane::file_upload_utils
