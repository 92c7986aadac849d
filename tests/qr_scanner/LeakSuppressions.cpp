// Caches the leak checker reports at exit that are not ours: fontconfig's, and the PulseAudio context Qt
// Multimedia's device list opens for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpulse.so\n";
}
