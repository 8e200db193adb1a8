#include "interface/log_interface.h"

#include <cstdarg>
#include <utility>

#include "framework/mutex.h"
#include "framework/text.h"

namespace {

std::atomic<log_interface*> sink{nullptr};

// At exit, or when the module is unloaded, the sink releases what it still holds. A static object's
// destructor rather than std::atexit: ThreadSanitizer's atexit forgets which module registered the
// function and would call it after the module is gone.
struct sink_disposer {
    ~sink_disposer() {
        if (log_interface* record = sink.exchange(nullptr)) {
            record->detach();
            delete record;
        }
    }
};

}  // namespace

log_interface* log_interface::instance() {
    static vq::mutex_adapter<vq::thread_mutex> guard;
    return vq::lazy_create(sink, guard, [] {
        static sink_disposer disposer;
        return new log_interface;
    });
}

void log_interface::write(int32_t level, const wchar_t* source_file, int32_t line, const wchar_t* format,
                          ...) {
    std::shared_lock lock(guard_);
    if (!log_ || !log_->is_enabled(level)) return;
    va_list args;
    va_start(args, format);
    const auto text = qel::kx::utility::format_wide_v(format, args);
    va_end(args);
    if (text) log_->write(level, source_file, line, text->c_str(), static_cast<int32_t>(text->size()));
}

void log_interface::attach(qel::kx::ilog* object) {
    qel::kx::ilog* replaced = nullptr;
    {
        std::unique_lock lock(guard_);
        replaced = std::exchange(log_, object);
    }
    // Outside the lock: releasing may write a last line of its own.
    if (replaced) replaced->release();
}

void log_interface::detach() {
    attach(nullptr);
}

bool log_interface::bound() {
    std::shared_lock lock(guard_);
    return log_ != nullptr;
}

bool log_interface::bind(qel::kx::imain* main, const wchar_t* module_id, const wchar_t* own_name,
                         const wchar_t* source_file, int32_t line) {
    auto* object = qel::kx::query_as<qel::kx::ilog>(main);
    if (!object) return false;
    attach(object);
    object->init(module_id, nullptr);
    write(QEL_DEBUG | QEL_LM_DEBUG, source_file, line, L"%ls log initial ok !", own_name);
    return true;
}

log_tracer::log_tracer(const wchar_t* function_name) : function_name_(function_name) {
    log_interface::instance()->write(QEL_DEBUG | QEL_LM_TRACE, source_file, enter_line, L"enter into %ls",
                                     function_name_);
}

log_tracer::~log_tracer() {
    log_interface::instance()->write(QEL_DEBUG | QEL_LM_TRACE, source_file, leave_line, L"leaving %ls",
                                     function_name_);
}
