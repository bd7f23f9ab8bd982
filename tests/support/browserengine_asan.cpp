// AddressSanitizer's defaults for a test program that loads Qt WebEngine, compiled into it only in a
// build with that sanitizer (lumidex_browser_engine_sanitizer_defaults in cmake/Lumidex.cmake).
//
// The engine's own library (libQt6WebEngineCore) deletes objects with another size than they were
// made with, and it, fontconfig and udev keep allocations until the process ends. Both are reported
// from inside those libraries and would stop every map test, and the listing of the tests, before
// anything of ours runs. The size check is left off in these programs; the leaks are passed over only
// for allocations with one of those libraries on their stack, so that a leak of ours alone is still
// reported. The environment's ASAN_OPTIONS and LSAN_OPTIONS still apply on top of these.

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n";
}
