#pragma once

#include <string>

namespace crashsend {

// Where an upload goes, read from the crash settings file the host writes into the private
// temporary folder ("qel_crash_conf.tmp", section "crash"): "crashlog_upload" is the FTP base
// URL (an account may be part of it); without it, the installed service key "crashlog_upload"
// serves. "trace" 1 turns on libcurl's trace on standard error (the password masked).
struct UploadSettings {
    std::string base_url;  // empty: nowhere to send to
    bool trace = false;
};

UploadSettings read_upload_settings();

// The settings file: the private temporary folder + "qel_crash_conf.tmp"; empty without that folder.
std::wstring crash_settings_file();

}  // namespace crashsend
