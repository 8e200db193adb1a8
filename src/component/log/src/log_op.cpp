#include "log/log_op.h"

#include <cwchar>
#include <filesystem>
#include <unistd.h>

#include "framework/path.h"
#include "framework/text.h"
#include "winport/profile.h"

namespace qel::kx {
namespace {

constexpr size_t ini_buffer = 255;
constexpr int32_t category_bits = 0x7FFFFF00;

std::wstring text_or_empty(const wchar_t* text) {
    return text ? text : L"";
}

std::wstring ini_string(const winport::ProfileSnapshot& ini, const std::wstring& section, const wchar_t* key,
                        const std::wstring& fallback) {
    return ini.get_string(section, key, fallback, ini_buffer);
}

}  // namespace

log_op::log_op(log_globals& globals) : globals_(globals) {}

log_op::~log_op() {
    close_file();
}

bool log_op::query_interface(void**, const wchar_t*) {
    return false;
}

const wchar_t* log_op::name() {
    return interface_name;
}

bool log_op::is_enabled(int32_t level) {
    const int32_t severity = level & 0xFF;
    return severity <= (config_.level & 0xFF) && severity <= (globals_.config.level & 0xFF) &&
           (level & config_.level & category_bits) != 0 &&
           (level & globals_.config.level & category_bits) != 0;
}

// Each call reads the ini file once for all its keys (a module's settings are read as the file
// stands when the module asks).
bool log_op::init(const wchar_t* section_name, const wchar_t* ini_path) {
    const std::wstring section = text_or_empty(section_name);
    const std::wstring root = globals_.data_root();
    const winport::ProfileSnapshot ini(ini_path ? std::wstring(ini_path) : globals_.ini_path);
    if (globals_.config.folder.size() < 2) {
        const std::wstring file_path = ini_string(ini, section, L"file_path", L"");
        config_.folder = utility::as_folder(root + (file_path.empty() ? L"log/" : file_path));
    } else {
        config_.folder = globals_.config.folder;
    }
    config_.format_flags |= format_flags_of(ini_string(ini, section, L"format", L"-t-l-i").c_str());
    config_.level = ini.get_int(section, L"level", 0) & globals_.config.level;
    config_.max_file_size = ini.get_int(section, L"max_file_size", 102400);
    config_.output_flag = ini.get_int(section, L"output_flag", 0) & globals_.config.output_flag;
    config_.prefix_fn = ini_string(ini, section, L"prefix_fn", section);
    config_.rule = ini.get_int(section, L"rule", 0);
    config_.pre_log_info = ini_string(ini, section, L"pre_log_info", section);
    prepare_output();
    return true;
}

bool log_op::init_global(const wchar_t* section_name, const wchar_t* ini_path) {
    const std::wstring section = text_or_empty(section_name);
    const std::wstring root = globals_.data_root();
    if (ini_path) globals_.ini_path = ini_path;
    const winport::ProfileSnapshot ini(globals_.ini_path);
    const std::wstring file_path = ini_string(ini, section, L"file_path", L"");
    if (!file_path.empty()) globals_.config.folder = utility::as_folder(root + file_path);
    globals_.config.level = ini.get_int(section, L"level", INT32_MAX);
    globals_.config.output_flag = ini.get_int(section, L"output_flag", INT32_MAX);
    return true;
}

bool log_op::set_config(const log_settings* settings) {
    if (!settings) return true;
    const log_config& global = globals_.config;
    config_.folder =
        global.folder.size() < 2 ? utility::as_folder(text_or_empty(settings->file_path)) : global.folder;
    config_.output_flag = settings->output_flag & global.output_flag;
    config_.prefix_fn = text_or_empty(settings->prefix_fn);
    config_.rule = settings->rule;
    config_.level = settings->level & global.level;
    config_.format_flags = format_flags_of(settings->format);
    prepare_output();
    return true;
}

bool log_op::set_global_config(const log_settings* settings, const wchar_t* ini_path) {
    if (settings) {
        log_config& global = globals_.config;
        if (global.folder.size() < 2) global.folder = utility::as_folder(text_or_empty(settings->file_path));
        global.output_flag &= settings->output_flag;
        global.prefix_fn = text_or_empty(settings->prefix_fn);
        global.rule = settings->rule;
        global.level &= settings->level;
        global.format_flags = format_flags_of(settings->format);
    }
    if (ini_path) globals_.ini_path = ini_path;
    return true;
}

void log_op::prepare_output() {
    // Standard output is the console; only the file's folder needs making.
    if (config_.output_flag & log_to_file) utility::create_dir_tree(config_.folder.c_str());
}

bool log_op::write_text(int32_t level, const wchar_t* text, int32_t) {
    if (!is_enabled(level)) return false;
    return emit(level, nullptr, 0, text);
}

bool log_op::write(int32_t level, const wchar_t* source_file, int32_t line, const wchar_t* text, int32_t) {
    if (!is_enabled(level)) return false;
    std::wstring source_name;
    if ((config_.format_flags & format_source_file) && source_file) {
        const std::wstring path = source_file;
        const size_t cut = path.find_last_of(L"\\/");
        if (cut != std::wstring::npos) source_name = path.substr(cut + 1);
    }
    return emit(level, source_name.empty() ? nullptr : &source_name, line, text);
}

bool log_op::emit(int32_t level, const std::wstring* source_name, int32_t line, const wchar_t* text) {
    std::wstring body = line_prefix(config_, level, local_now(), static_cast<long>(gettid()));
    if (source_name) body += L" [" + *source_name + L" line: " + std::to_wstring(line) + L"]";
    body += L" " + text_or_empty(text) + L"\r\n";
    const std::string bytes = utility::wide_to_ansi(body.c_str());

    std::lock_guard guard(lock_);
    if (config_.output_flag & log_to_console) {
        std::lock_guard console(globals_.console_lock);
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }
    if (config_.output_flag & log_to_file) return write_to_file(bytes);
    return true;
}

bool log_op::write_to_file(const std::string& bytes) {
    if (!open_or_rotate()) return false;
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
    written_ += static_cast<int64_t>(written);
    return std::fflush(file_) == 0 && written == bytes.size();
}

bool log_op::open_or_rotate() {
    const std::wstring name = log_file_name(config_, globals_.first_open_time());
    if (name.empty()) return false;
    const std::string path = utility::wide_to_ansi(name.c_str());
    if (file_ && name == current_name_) {
        if (written_ / 1024 < config_.max_file_size) return true;
        close_file();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    } else {
        close_file();
    }
    // Close-on-exec, as the lock files: programs the process starts do not inherit the log.
    file_ = std::fopen(path.c_str(), "ab+e");
    if (!file_) return false;
    std::fseek(file_, 0, SEEK_END);
    written_ = std::ftell(file_);
    current_name_ = name;
    return true;
}

void log_op::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    current_name_.clear();
}

}  // namespace qel::kx
