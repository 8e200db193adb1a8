#include <unistd.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::log {

RecordStream::RecordStream(int severity, std::string_view function, int line) {
    record_.time = winport::clock().wall_now();
    record_.severity = severity;
    record_.threadId = static_cast<long>(gettid());
    record_.line = line;
    record_.function = function;
}

RecordStream::~RecordStream() {
    record_.message = stream_.str();
    if (Logger* current = logger()) current->write(record_);
}

void RecordStream::appendText(const char* text) {
    stream_ << (text ? text : "(null)");
}

void RecordStream::appendWide(const wchar_t* text) {
    if (text)
        appendWide(std::wstring_view(text));
    else
        stream_ << "(null)";
}

void RecordStream::appendWide(std::wstring_view text) {
    stream_ << common::Utils::toUTF8(std::wstring(text));
}

}  // namespace parlo::log
