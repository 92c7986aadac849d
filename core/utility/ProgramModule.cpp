/*
 * Looks up symbols in shared libraries kept in the program's own folders, opening each library on
 * first request. The handle comes from a map guarded by a mutex, or from openModule(), which tries
 * the folders of programModuleFolders() in turn; dlsym then finds the symbol. Failures to open or
 * find are thrown as std::runtime_error.
 */
#include "core/utility/ProgramModule.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace tallyvane::utility {

namespace {

struct OpenModules {
    std::mutex mutex;
    // Never closed: objects the modules made live as long as the process.
    std::map<std::string, void*> handles;
};

OpenModules& openModules() {
    // Allocated and never freed, so the map and mutex still work for calls made from static
    // destructors at exit.
    static OpenModules* const modules = new OpenModules();
    return *modules;
}

void* openModule(const std::string& module) {
    const std::string file = "lib" + module + ".so";
    std::string reasons;
    for (const std::filesystem::path& folder : programModuleFolders()) {
        const std::filesystem::path path = folder / file;
        std::error_code error;
        // With the error code, a folder that cannot be examined counts as not having the file
        // instead of throwing.
        if (!std::filesystem::exists(path, error)) continue;
        // Local: the module's own copies of our code never stand in for the program's.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        // A file that fails to load does not end the search; its reason is reported only if no
        // later folder has one that loads.
        reasons += std::string("; ") + dlerror();
    }
    throw std::runtime_error("The program's module " + file + " could not be opened" +
                             (reasons.empty() ? std::string(": it is in none of its folders") : reasons));
}

}  // namespace

std::vector<std::filesystem::path> programModuleFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // The order here is the search order: for /opt/x/bin/app it gives /opt/x/bin, then
    // /opt/x/lib/tallyvane, and the folder set at build time last.
    if (!error) {
        folders.push_back(program.parent_path());
        folders.push_back(program.parent_path().parent_path() / "lib" / "tallyvane");
    }
    folders.emplace_back(TALLYVANE_MODULE_DIR);
    return folders;
}

void* programModuleSymbol(const std::string& module, const std::string& symbol) {
    OpenModules& modules = openModules();
    std::lock_guard lock(modules.mutex);
    auto found = modules.handles.find(module);
    // When openModule() throws, nothing is stored, so the next request tries again. The mutex
    // stays held during loading, so a module's initializers must not call this function.
    if (found == modules.handles.end()) found = modules.handles.emplace(module, openModule(module)).first;
    // Clears any earlier error, so the reason read below belongs to this lookup.
    dlerror();
    void* address = dlsym(found->second, symbol.c_str());
    if (!address) {
        const char* reason = dlerror();
        throw std::runtime_error("The program's module lib" + module + ".so has no " + symbol +
                                 (reason ? std::string(": ") + reason : std::string()));
    }
    return address;
}

}  // namespace tallyvane::utility
