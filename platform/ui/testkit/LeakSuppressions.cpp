// fontconfig and pango keep their caches for the life of the process by design; the leak checker
// of sanitizer builds is told so, and still reports every other leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n";
}
