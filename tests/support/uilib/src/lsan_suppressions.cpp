// Leak reports that LeakSanitizer raises from inside fontconfig (its caches, made while Qt picks
// fonts) and from inside the browser engine (blocks QtWebEngine's own code makes when a profile is
// made and never frees; every frame of their allocation is the engine's) are not ours to fix;
// every test executable that drives toolkit windows gets this list. The engine's line names its
// function, never the library: the engine calls our page-call handlers (invoke_scheme_handler,
// the page's overrides), whose leaks are ours (tests/sanitizers checks that one is reported).
// The sanitizer runtime looks the hook up dynamically: it must stay visible.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:QtWebEngineCore::ProfileAdapter::ProfileAdapter\n";
}
