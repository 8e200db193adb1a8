/*
 * Turns the facts of one crash into a text record inside a buffer the caller owns, so nothing here
 * allocates or opens anything. Identity lines come first, then signal, time and registers, with
 * the stack frames last. A full buffer drops what follows, so the order decides which lines
 * survive.
 */
#include "crash_record.h"

#include <execinfo.h>
#include <ucontext.h>

namespace faultcatch {

namespace {

constexpr int record_version = 1;
constexpr int max_frames = 64;

// "2026-12-18T11:43:09Z", from days since 1970 by the civil calendar.
void utc_time(record_text& out, std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a time before 1970 needs a borrow: -1 gives days 0, rest
    // -1, corrected to day -1, rest 86399, which prints 1969-12-31T23:59:59Z.
    if (rest < 0) rest += 86400, --days;
    // Counts days from 1 March of year 0, so a leap day ends its year and shifts no other month.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t day_of_era = days - era * 146097;
    // Taking out the leap days keeps the result in 0..399: the last day, 146096, gives (146096 -
    // 100 + 4 - 1) / 365 = 399.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;
    const unsigned day = static_cast<unsigned>(day_of_year - (153 * month_index + 2) / 5 + 1);
    // Index 0 is March, so 10 and 11 are January and February, which belong to the next calendar
    // year.
    const unsigned month = static_cast<unsigned>(month_index < 10 ? month_index + 3 : month_index - 9);
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    out.signed_decimal(year).text("-").two_digits(month).text("-").two_digits(day);
    out.text("T").two_digits(static_cast<unsigned>(rest / 3600)).text(":");
    out.two_digits(static_cast<unsigned>(rest / 60 % 60)).text(":");
    out.two_digits(static_cast<unsigned>(rest % 60)).text("Z\n");
}

// Writes nothing for a null context or on another architecture.
void registers(record_text& out, const void* context) {
    if (context == nullptr) return;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    static constexpr struct {
        const char* name;
        int index;
    } general[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},   {"rdx", REG_RDX}, {"rsi", REG_RSI},
                   {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},   {"r8", REG_R8},   {"r9", REG_R9},
                   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12},   {"r13", REG_R13}, {"r14", REG_R14},
                   {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}};
    for (const auto& reg : general) {
        out.text("reg_").text(reg.name).text("=");
        out.hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[reg.index])).text("\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        out.text("reg_x").decimal(i).text("=").hex(uc->uc_mcontext.regs[i]).text("\n");
    out.text("reg_sp=").hex(uc->uc_mcontext.sp).text("\n");
    out.text("reg_pc=").hex(uc->uc_mcontext.pc).text("\n");
#endif
}

}  // namespace

void compose_crash_record(record_text& out, const char* program_path, const crash_facts& facts) {
    out.clear();
    out.text("record_version=").decimal(record_version).text("\n");
    out.text("product_version=").text(QEL_PRODUCT_VERSION).text("\n");
    out.text("program=").text(program_path).text("\n");
    out.text("pid=").decimal(static_cast<std::uint64_t>(facts.pid)).text("\n");
    out.text("thread_id=").decimal(static_cast<std::uint64_t>(facts.thread_id)).text("\n");
    if (facts.info != nullptr) {
        out.text("signal=").decimal(static_cast<std::uint64_t>(facts.info->si_signo)).text("\n");
        // Signed, because Linux uses negative codes for some signals sent by software.
        out.text("si_code=").signed_decimal(facts.info->si_code).text("\n");
        out.text("fault_address=").hex(reinterpret_cast<std::uintptr_t>(facts.info->si_addr)).text("\n");
    }
    out.text("time=");
    utc_time(out, facts.utc_seconds);
    registers(out, facts.context);
    // The unwinder was loaded with the library, so this call needs neither the loader nor the heap.
    void* frames[max_frames];
    // The innermost frames belong to this function and the handler; the crashed code follows them.
    const int count = backtrace(frames, max_frames);
    for (int i = 0; i < count; ++i)
        out.text("frame=").hex(reinterpret_cast<std::uintptr_t>(frames[i])).text("\n");
}

}  // namespace faultcatch
