#pragma once

#include <curl/curl.h>

namespace crashsend {

// libcurl's debug function for the upload trace: text and FTP commands and answers go to standard
// error, file data does not, and the password leaves as "PASS ****".
int write_ftp_trace(CURL* handle, curl_infotype type, char* data, size_t size, void* unused);

}  // namespace crashsend
