/*
 * Records a fatal signal in three files and rebuilds it as a FatalCrash later. install prepares
 * the paths and the stack before it registers onFatalSignal, so the handler has nothing to format
 * or allocate for them. takePreviousCrash uses the saved memory map to turn each address into a
 * place in a module file, then finds that place in the present map to name it. Given the same dump
 * path, it has to run before another crash overwrites the files.
 */
#include "core/logging/FatalSignalHandler.h"

#define BOOST_STACKTRACE_USE_BACKTRACE
#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tallyvane::logging {

namespace {

constexpr std::array kSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kMaxPath = 4096;
constexpr std::size_t kMaxFrames = 64;

// Filled before the handlers are installed; the handler only reads them.
char g_dumpPath[kMaxPath];
char g_mapsPath[kMaxPath];
char g_signalPath[kMaxPath];
// A stack of its own for the handler, so that a stack overflow of the installing thread is still recorded.
alignas(16) char g_handlerStack[64 * 1024];

// Appends to the file name without a separator: "crash.bin" becomes "crash.bin.maps", a neighbour
// of the dump.
std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Keeps at most kMaxPath - 1 bytes and always ends the text with a null.
void copyPath(char (&target)[kMaxPath], const std::filesystem::path& path) {
    std::snprintf(target, kMaxPath, "%s", path.c_str());
}

// One write may take only part of the data, so the loop goes on from where it stopped. An error or
// a zero result ends it quietly, as the handler has nobody to report to.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Copies through a small stack buffer, because allocating is not allowed in a signal handler. If
// either file cannot be opened the handler still carries on; without a saved map, each frame later
// comes out as a bare address.
void copyMemoryMap() {
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    const int out = ::open(g_mapsPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(in, buffer, sizeof buffer)) > 0)
            writeAll(out, buffer, static_cast<std::size_t>(got));
        ::close(out);
    }
    ::close(in);
}

// The digits are made by hand because snprintf is not async-signal-safe. They come out lowest
// first, so 15 is stored as '5', '1' and then reversed to "15". The do-while gives zero one digit
// too.
void writeSignalNumber(int signal) {
    char digits[16];
    std::size_t length = 0;
    unsigned value = static_cast<unsigned>(signal);
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < sizeof digits);
    char text[16];
    for (std::size_t i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
    const int fd = ::open(g_signalPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    writeAll(fd, text, length);
    ::close(fd);
}

void onFatalSignal(int signal) {
    // The signal number goes last: its file marks a complete record.
    boost::stacktrace::safe_dump_to(0, kMaxFrames, g_dumpPath);
    copyMemoryMap();
    writeSignalNumber(signal);
    // SA_RESETHAND gave the default action back: raising again ends the process the usual way.
    ::raise(signal);
}

// One file-backed range of the address space: start is included, end is not, and offset is the
// position in the file that is mapped at start.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    std::string path;
};

std::vector<Mapping> readMappings(std::istream& in) {
    std::vector<Mapping> mappings;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        // Takes the rest of the line, so that a path with spaces stays whole.
        std::getline(fields >> std::ws, path);
        const auto dash = range.find('-');
        // Anonymous memory and entries such as "[stack]" have no absolute path and so belong to no
        // module.
        if (dash == std::string::npos || path.empty() || path.front() != '/') continue;
        try {
            mappings.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                                std::stoull(range.substr(dash + 1), nullptr, 16),
                                std::stoull(offset, nullptr, 16), path});
        } catch (const std::exception&) {
            // A line this reader does not understand names no frame.
        }
    }
    return mappings;
}

std::vector<Mapping> currentMappings() {
    std::ifstream in("/proc/self/maps");
    return readMappings(in);
}

std::string hex(std::uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", static_cast<std::size_t>(value));
    return text;
}

// The frame at `address` of the previous run, named through the same module in this run when it is loaded
// here, else as module and offset for naming elsewhere.
std::string describeFrame(std::uintptr_t address, const std::vector<Mapping>& before,
                          const std::vector<Mapping>& now) {
    const Mapping* origin = nullptr;
    for (const auto& mapping : before)
        if (address >= mapping.start && address < mapping.end) origin = &mapping;
    if (!origin) return hex(address);
    // For example, address 0x7010 in a range that starts at 0x7000 with offset 0x2000 lies at
    // 0x2010 in the file. If this run maps offset 0x2000 at 0x9000, the frame is looked up at
    // 0x9010.
    const std::uintptr_t fileOffset = address - origin->start + origin->offset;
    for (const auto& mapping : now) {
        // A module usually has several ranges, for code and for data, so the path alone is not
        // enough: the range must also cover the file offset.
        if (mapping.path != origin->path || fileOffset < mapping.offset ||
            fileOffset >= mapping.offset + (mapping.end - mapping.start))
            continue;
        const boost::stacktrace::frame frame(reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(
            mapping.start + fileOffset - mapping.offset));
        std::string text = boost::stacktrace::to_string(frame);
        if (!text.empty()) return text;
    }
    return origin->path + "+" + hex(fileOffset);
}

}  // namespace

void FatalSignalHandler::install(const std::filesystem::path& dumpFile) {
    std::error_code error;
    std::filesystem::create_directories(dumpFile.parent_path(), error);
    copyPath(g_dumpPath, dumpFile);
    copyPath(g_mapsPath, withSuffix(dumpFile, ".maps"));
    copyPath(g_signalPath, withSuffix(dumpFile, ".signal"));

    // A stack the thread already has (a sanitizer's, say) is kept: its owner may release it later.
    stack_t current{};
    // With a null first argument sigaltstack only reports the present state. ownStack then means
    // that some alternate stack is in place, whoever provided it.
    bool ownStack = ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
    if (!ownStack) {
        stack_t handlerStack{};
        handlerStack.ss_sp = g_handlerStack;
        handlerStack.ss_size = sizeof g_handlerStack;
        // An alternate stack belongs to the thread that sets it, so other threads run the handler
        // on their ordinary stack unless they have set up one themselves.
        ownStack = ::sigaltstack(&handlerStack, nullptr) == 0;
    }

    struct sigaction action {};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND keeps a fault of the same kind inside the handler from entering it again.
    // SA_NODEFER leaves the signal unblocked, so the final raise acts at once and not after the
    // handler returns.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | (ownStack ? SA_ONSTACK : 0);
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

// Without a readable number in the signal file there is no crash to report. The files are removed
// in that case as well, so the leavings of an unfinished record cannot be mixed with a later one.
std::optional<FatalCrash> FatalSignalHandler::takePreviousCrash(const std::filesystem::path& dumpFile) {
    const std::filesystem::path mapsFile = withSuffix(dumpFile, ".maps");
    const std::filesystem::path signalFile = withSuffix(dumpFile, ".signal");
    std::optional<FatalCrash> crash;
    if (std::ifstream signalIn(signalFile); signalIn) {
        FatalCrash found;
        if (signalIn >> found.signal) {
            std::ifstream mapsIn(mapsFile);
            const std::vector<Mapping> before = readMappings(mapsIn);
            const std::vector<Mapping> now = currentMappings();
            std::ifstream dumpIn(dumpFile, std::ios::binary);
            std::uintptr_t address = 0;
            // The dump is a plain run of pointer-sized addresses. Reading ends at kMaxFrames, at a
            // zero address or when no full address is left; a missing dump gives a crash without
            // frames.
            while (found.frames.size() < kMaxFrames &&
                   dumpIn.read(reinterpret_cast<char*>(&address), sizeof address) && address != 0)
                found.frames.push_back(describeFrame(address, before, now));
            crash = std::move(found);
        }
    }
    std::error_code ignored;
    std::filesystem::remove(dumpFile, ignored);
    std::filesystem::remove(mapsFile, ignored);
    std::filesystem::remove(signalFile, ignored);
    return crash;
}

}  // namespace tallyvane::logging
