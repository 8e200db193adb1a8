#pragma once

#include <cstdint>
#include <shared_mutex>

#include "interface/ilog.h"
#include "interface/imain.h"

// Wide form of the current source file, for the log sink's source argument.
#define QEL_WFILE_(file) L"" file
#define QEL_WFILE QEL_WFILE_(__FILE__)

// The module's log sink: holds the module's ilog object and writes through it after checking
// that the level is enabled, so a disabled level costs one virtual call and no formatting.
// One record per module, reached through instance(). Any thread may write while another replaces or
// empties the sink: a write holds the sink's lock in shared mode for its whole call into the log
// object, and attach/detach swap the object under the exclusive lock, so a replaced object is released
// only once no write is still inside it.
class log_interface {
public:
    static log_interface* instance();

    // Checks the level, formats with the wide printf rules (no length limit) and writes.
    void write(int32_t level, const wchar_t* source_file, int32_t line, const wchar_t* format, ...);

    // Replaces the bound log object (releasing the previous one once the writes inside it have
    // returned); the sink owns `object`'s reference.
    void attach(qel::kx::ilog* object);
    // Empties the sink and releases the bound object once the writes inside it have returned.
    void detach();
    // Whether a log object is bound.
    bool bound();

    // What a module object does when the host registers it: asks `main` for its log interface, attaches it,
    // initialises it with the module's own section and writes "<own_name> log initial ok !".
    // Without an answer from the host the sink stays empty. `source_file`/`line` are the caller's.
    bool bind(qel::kx::imain* main, const wchar_t* module_id, const wchar_t* own_name,
              const wchar_t* source_file, int32_t line);

private:
    std::shared_mutex guard_;
    qel::kx::ilog* log_ = nullptr;
};

// Writes "enter into %s" when constructed and "leaving %s" when destroyed, also when the scope
// is left by an exception. Both lines carry this header's path and fixed line numbers.
class log_tracer {
public:
    explicit log_tracer(const wchar_t* function_name);
    ~log_tracer();
    log_tracer(const log_tracer&) = delete;
    log_tracer& operator=(const log_tracer&) = delete;

    static constexpr const wchar_t* source_file = QEL_WFILE;
    static constexpr int32_t enter_line = 434;
    static constexpr int32_t leave_line = 439;

private:
    const wchar_t* function_name_;
};

#define QEL_LOG(level, ...) log_interface::instance()->write((level), QEL_WFILE, __LINE__, __VA_ARGS__)
#define QEL_LOG_INFO(...) QEL_LOG(QEL_BUG | QEL_LM_INFO, __VA_ARGS__)
#define QEL_LOG_ERROR(...) QEL_LOG(QEL_BUG | QEL_LM_ERROR, __VA_ARGS__)
#define QEL_LOG_DEBUG_ERROR(...) QEL_LOG(QEL_DEBUG | QEL_LM_ERROR, __VA_ARGS__)
#define QEL_LOG_DEBUG(...) QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG, __VA_ARGS__)
#define QEL_TRACE_SCOPE_(name, counter) log_tracer qel_tracer_##counter(name)
#define QEL_TRACE_SCOPE_N(name, counter) QEL_TRACE_SCOPE_(name, counter)
#define QEL_TRACE_SCOPE(name) QEL_TRACE_SCOPE_N(name, __COUNTER__)
