// Preloaded into the crasher: once armed (just before the crash), any call of the heap or of stdio
// output writes "heap guard: <name>" to standard error and ends the process with status 86, so the
// test sees a handler that was not signal-safe.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

// The C library's own names for its allocator. Calling them directly spares a dlsym lookup, which
// may allocate and would come straight back into the functions below.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {

// Nothing sets this back to false, so every guarded call after arming ends the process.
volatile bool armed = false;

// Uses just write and _exit, which are allowed in a signal handler, so the report itself cannot
// trip over a lock the crashed thread holds.
void check(const char* name) {
    if (!armed) return;
    // An array, not a pointer, so sizeof gives its length; the 1 taken off is the closing zero.
    constexpr char prefix[] = "heap guard: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, name, std::strlen(name));
    (void)!write(2, "\n", 1);
    // Skips the exit handlers and the flush of stdio that exit would run.
    _exit(86);
}

// RTLD_NEXT finds the definition after this library in the search order. The cast is unchecked, so
// F must be the function's exact signature.
template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void heap_guard_arm() {
    armed = true;
}

void* malloc(size_t size) {
    check("malloc");
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    check("calloc");
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    check("realloc");
    return __libc_realloc(block, size);
}
void free(void* block) {
    check("free");
    __libc_free(block);
}
FILE* fopen(const char* path, const char* mode) {
    check("fopen");
    return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    check("fwrite");
    return next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, count, stream);
}
int fputs(const char* text, FILE* stream) {
    check("fputs");
    return next<int (*)(const char*, FILE*)>("fputs")(text, stream);
}
int vfprintf(FILE* stream, const char* format, va_list arguments) {
    check("vfprintf");
    return next<int (*)(FILE*, const char*, va_list)>("vfprintf")(stream, format, arguments);
}
// The variable arguments can only be passed on as a va_list, hence the way through vfprintf.
// Checking first makes the report name fprintf.
int fprintf(FILE* stream, const char* format, ...) {
    check("fprintf");
    va_list arguments;
    va_start(arguments, format);
    const int result = vfprintf(stream, format, arguments);
    va_end(arguments);
    return result;
}
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
    check("vsnprintf");
    return next<int (*)(char*, size_t, const char*, va_list)>("vsnprintf")(buffer, size, format, arguments);
}
int snprintf(char* buffer, size_t size, const char* format, ...) {
    check("snprintf");
    va_list arguments;
    va_start(arguments, format);
    const int result = vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

}  // extern "C"
