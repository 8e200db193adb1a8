// Leak reports that LeakSanitizer raises from inside fontconfig (its caches, made while Qt picks
// fonts) and from inside the browser engine (objects QtWebEngine's own code makes and never frees
// while a page loads; every frame of their allocation is the engine's) are not ours to fix; every
// test executable that drives toolkit windows gets this list.
// The sanitizer runtime looks the hook up dynamically: it must stay visible.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so.6\n";
}
