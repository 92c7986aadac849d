#pragma once
// Opens a module of this program (a shared library built with it, holding the parts that pull in large
// libraries) on first use, and keeps it open for the rest of the process. Any thread.

#include <filesystem>
#include <string>
#include <vector>

namespace tallyvane::utility {

// Where a module is looked for, in this order: beside the program, in the program's ../lib/tallyvane, then
// in the folder the build put it in.
std::vector<std::filesystem::path> programModuleFolders();

// The address of `symbol` in lib<module>.so, opened once per module; std::runtime_error (naming the module
// and what the loader said) when no folder holds it or it lacks the symbol.
void* programModuleSymbol(const std::string& module, const std::string& symbol);

// The value an entry function of the module returns: `symbol` names an extern "C" function taking nothing
// and returning `const T*`, which the module keeps for the life of the process.
template <class T>
const T& programModuleEntry(const std::string& module, const std::string& symbol) {
    using Entry = const T* (*)();
    return *reinterpret_cast<Entry>(programModuleSymbol(module, symbol))();
}

}  // namespace tallyvane::utility
