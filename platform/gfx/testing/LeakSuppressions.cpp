// Linked into test programs that draw text. Fontconfig stores the pointers inside its patterns
// as offsets, so the leak checker cannot see that pango's font caches still reach them and
// reports them as lost at exit. Only fontconfig's own allocations are excused.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
