#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "interface/ilog.h"
#include "log/log_config.h"
#include "log/log_globals.h"

namespace qel::kx {

// A module's log object: filters by level, builds the line's prefix and writes the line to the
// console (standard output), to its own file, or both.
class log_op : public ilog {
public:
    explicit log_op(log_globals& globals);
    ~log_op() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;

    bool set_config(const log_settings* settings) override;
    // False when the level is disabled or the file could not be opened or written.
    bool write_text(int32_t level, const wchar_t* text, int32_t length) override;
    bool write(int32_t level, const wchar_t* source_file, int32_t line, const wchar_t* text,
               int32_t length) override;
    bool is_enabled(int32_t level) override;
    bool set_global_config(const log_settings* settings, const wchar_t* ini_path) override;
    bool init(const wchar_t* section, const wchar_t* ini_path) override;
    bool init_global(const wchar_t* section, const wchar_t* ini_path) override;

    const log_config& config() const { return config_; }

private:
    bool emit(int32_t level, const std::wstring* source_name, int32_t line, const wchar_t* text);
    bool write_to_file(const std::string& bytes);
    bool open_or_rotate();
    void close_file();
    void prepare_output();

    log_globals& globals_;
    log_config config_;
    std::wstring current_name_;
    std::FILE* file_ = nullptr;
    std::recursive_mutex lock_;
    // Bytes in the current file.
    int64_t written_ = 0;
};

}  // namespace qel::kx
