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

// The table an entry function of a module returns. T names both: `T::kModule` the module, `T::kEntry` an
// extern "C" function taking nothing and returning `const T*`, which the module keeps for the life of the
// process. The table is looked up once and kept; a failed opening throws (see programModuleSymbol) and is
// tried again at the next call.
template <class T>
const T& programModuleEntry() {
    using Entry = const T* (*)();
    static const T& table = *reinterpret_cast<Entry>(programModuleSymbol(T::kModule, T::kEntry))();
    return table;
}

}  // namespace tallyvane::utility
