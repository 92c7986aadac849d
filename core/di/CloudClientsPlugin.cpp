#include "core/di/CloudClientsPlugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tallyvane::di {

namespace {

std::vector<std::filesystem::path> pluginFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(program.parent_path());
        folders.push_back(program.parent_path().parent_path() / "lib" / "tallyvane");
    }
    folders.emplace_back(TALLYVANE_MODULE_DIR);
    return folders;
}

const cloud::CloudClientFactory& openFactory() {
    using Entry = const cloud::CloudClientFactory* (*)();
    std::string reasons;
    for (const std::filesystem::path& folder : pluginFolders()) {
        const std::filesystem::path path = folder / cloud::CloudClientFactory::kPlugin;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        // Never closed: the clients it made live as long as the process. Local: its copies of our code never
        // stand in for the program's.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto entry = reinterpret_cast<Entry>(dlsym(handle, cloud::CloudClientFactory::kEntry)))
                return *entry();
        }
        reasons += std::string("; ") + dlerror();
    }
    throw std::runtime_error(std::string("The program's plugin ") + cloud::CloudClientFactory::kPlugin +
                             " could not be opened" +
                             (reasons.empty() ? std::string(": it is in none of its folders") : reasons));
}

}  // namespace

const cloud::CloudClientFactory& cloudClientFactory() {
    // Opened once, by the first caller; an opening that throws is tried again by the next.
    static const cloud::CloudClientFactory& factory = openFactory();
    return factory;
}

}  // namespace tallyvane::di
