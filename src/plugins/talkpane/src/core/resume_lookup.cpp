/*
 * Finds a partly received file that can be continued when the same offer comes again. An
 * unfinished file ends in a fixed-size trailer holding a key for the offer and the number of bytes
 * received. The search walks the sender's recorded rows, tries the possible file names of each,
 * and compares their trailers with the key of the new offer. The first match supplies path, offset
 * and record id.
 */
#include "talkpane/resume_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "interface/data_interface.h"
#include "interface/isqlite3_db.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRowsLookedAt = 200;

// A missing path, a failed query and a directory all give false, which ends the candidate walk in
// find_resumable_online_file.
bool is_plain_file(const std::wstring& path) {
    std::error_code error;
    const auto status = fs::status(fs::path(to_narrow(path)), error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

// The candidates of a row in turn: the first, then name(1).tmp, name(2).tmp ... beside it.
std::wstring candidate_of(const std::wstring& folder_path, const std::wstring& name, bool is_folder,
                          int number) {
    // For a folder "in/docs" with the name "docs", number 0 gives "in/docs/docs.tmp" and number 2
    // gives "in/docs/docs(2).tmp".
    if (number == 0) return is_folder ? folder_path + L"/" + name + L".tmp" : folder_path;
    return folder_path + L"/" + name + L"(" + std::to_wstring(number) + L").tmp";
}

std::wstring column(isqlite3_table* table, const char* name) {
    return to_wide(table->field_value(name, ""));
}

}  // namespace

// Sets received only when it returns true. The key must be non-empty and fit the trailer, which
// keeps the size arithmetic below in range.
bool read_resume_trailer(const std::wstring& path, const std::string& key, int64_t& received) {
    if (key.empty() || key.size() > kResumeTrailerSize) return false;
    std::ifstream file(fs::path(to_narrow(path)), std::ios::binary | std::ios::ate);
    if (!file) return false;
    // The file was opened at its end, so the position is its size. A file shorter than one trailer
    // cannot carry one.
    const std::streamoff size = file.tellg();
    if (size < static_cast<std::streamoff>(kResumeTrailerSize)) return false;
    std::string trailer(kResumeTrailerSize, '\0');
    file.seekg(size - static_cast<std::streamoff>(kResumeTrailerSize));
    if (!file.read(trailer.data(), static_cast<std::streamsize>(trailer.size()))) return false;
    // The key up to its closing bracket names the offer; the count starts behind the whole key.
    if (trailer.compare(0, key.size() - 1, key, 0, key.size() - 1) != 0) return false;
    const std::string count = trailer.substr(key.size());
    // strtoll stops at the first character that is not a digit, so padding behind the number does
    // no harm. A trailer without digits there gives 0.
    received = std::strtoll(count.c_str(), nullptr, 10);
    return true;
}

// Returns a default resumable_file when nothing matches. The table belongs to this function once
// the query has set it, and each way out releases it.
resumable_file find_resumable_online_file(data::irecv_file_record_op* records, const std::wstring& sender_id,
                                          const std::wstring& file_name, bool is_folder, int64_t size,
                                          int64_t time) {
    resumable_file found;
    isqlite3_table* table = nullptr;
    if (!records ||
        !records->get_resendable_by_sender(sender_id.c_str(), is_folder ? 1 : 0, kRowsLookedAt, &table) ||
        !table) {
        // A query can fail and still have handed out a table, so it is released here as well.
        if (table) table->release();
        return found;
    }
    const std::string key = resume_trailer_key(file_name, is_folder, size, time);
    for (int32_t row = 0; row < table->row_count() && found.path.empty(); ++row) {
        table->set_row(row);
        std::wstring folder = column(table, "file_path");
        const std::wstring name = column(table, "file_name");
        if (folder.empty() || (folder.back() != L'/' && folder.back() != L'\\')) folder += L'/';
        const std::wstring base = folder + name;
        for (int number = 0;; ++number) {
            const std::wstring candidate = candidate_of(base, name, is_folder, number);
            // The numbered names are tried without gaps: the first one that does not exist ends
            // the row.
            if (!is_plain_file(candidate)) break;
            int64_t received = 0;
            if (read_resume_trailer(candidate, key, received)) {
                found.path = candidate;
                found.offset = received;
                found.record_id = std::atoi(table->field_value("id", "-1"));
                break;
            }
        }
    }
    // Must stay behind the loop, since the rows are read from the table until then. The result
    // holds its own copies.
    table->release();
    return found;
}

}  // namespace qel::talkpane
