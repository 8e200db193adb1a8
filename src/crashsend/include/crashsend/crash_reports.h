#pragma once

#include <string>
#include <vector>

#include "crashsend/pending_archives.h"

namespace crashsend {

// Pending mode: uploads every "*.7z" file of the pending folder in name order (appending to what
// the server holds) and deletes each one that arrived. Returns the exit code, 0.
int send_pending_reports();

// The arguments of report mode: what the crash handler passes.
struct ReportArguments {
    std::string dump_name;      // a file name inside output_folder
    std::string report_folder;  // a folder to pack
    std::string output_folder;  // where the dump lies and the archive is made
    std::string extra_file;     // optional: one more file to pack
};

// Run by path, never found through the search path.
inline constexpr const char* default_archiver = "/usr/bin/7zr";

// Report mode: asks the user (the toolkit's message box; without a display the text goes to
// standard error and nothing happens), writes the system information into the report folder,
// packs dump, report folder and extra file into <output folder>/<dump base name>.7z, deletes the
// dump once the archive exists and uploads the archive, deleting it when it arrived. Returns the
// exit code: 0 when the archive was made, -1 when the folder is refused or no archive was made.
int send_report(const ReportArguments& arguments, const std::string& archiver = default_archiver);

// The arguments after the program name: fewer than three run pending mode, three or four report
// mode (more are ignored). Returns the exit code.
int run_crashsend(const std::vector<std::string>& arguments);

}  // namespace crashsend
