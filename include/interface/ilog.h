#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// A level word: the low byte is the severity, the bits above it the category.
inline constexpr int32_t QEL_BUG = 256;
inline constexpr int32_t QEL_ERROR = 512;
inline constexpr int32_t QEL_DEBUG = 1024;
inline constexpr int32_t QEL_DUMP = 2048;
inline constexpr int32_t QEL_TRACE = 4096;

inline constexpr int32_t QEL_LM_CRASH = 1;
inline constexpr int32_t QEL_LM_BUG = 2;
inline constexpr int32_t QEL_LM_EMERG = 9;
inline constexpr int32_t QEL_LM_ALERT = 10;
inline constexpr int32_t QEL_LM_CRIT = 11;
inline constexpr int32_t QEL_LM_ERROR = 12;
inline constexpr int32_t QEL_LM_WARN = 13;
inline constexpr int32_t QEL_LM_NOTICE = 14;
inline constexpr int32_t QEL_LM_INFO = 15;
inline constexpr int32_t QEL_LM_DEBUG = 16;
inline constexpr int32_t QEL_LM_TRACE = 17;

namespace qel::kx {

// Settings handed to ilog::set_config and ilog::set_global_config.
struct log_settings {
    int32_t rule = 0;
    const wchar_t* file_path = nullptr;
    const wchar_t* prefix_fn = nullptr;
    int32_t output_flag = 0;
    const wchar_t* format = nullptr;
    int32_t level = 0;
};

// A module's log object, handed out by the log component for `interface_name`; each one
// belongs to whoever asked for it.
class ilog : public virtual interface_base {
public:
    static constexpr const wchar_t* interface_name = interface_names::ilog;

    virtual bool set_config(const log_settings* settings) = 0;
    virtual bool write_text(int32_t level, const wchar_t* text, int32_t length) = 0;
    virtual bool write(int32_t level, const wchar_t* source_file, int32_t line, const wchar_t* text,
                       int32_t length) = 0;
    virtual bool is_enabled(int32_t level) = 0;
    virtual bool set_global_config(const log_settings* settings, const wchar_t* ini_path) = 0;
    virtual bool init(const wchar_t* section, const wchar_t* ini_path) = 0;
    virtual bool init_global(const wchar_t* section, const wchar_t* ini_path) = 0;
};

}  // namespace qel::kx
