// Fontconfig keeps a cache for the life of the process that the leak checker reports at exit; it is not ours.
// Nor is the sound server's client that the media back end opens once, on its first player, to list the
// sound devices.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpulse.so\n";
}
