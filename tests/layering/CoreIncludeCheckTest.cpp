/*
 * Runs real CMake configures on small throwaway source trees to test the rule that core code
 * includes nothing from the layers above it. Each row's files are written beside a fixed
 * CMakeLists.txt that pulls in the project's settings file; configure then returns CMake's exit
 * status and its output, and the test searches that output for names that must or must not appear.
 * Nothing is built, so the included headers need not exist.
 */
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace tallyvane::layering {
namespace {

struct Configure {
    int status;
    std::string output;
};

// Configures `tree` (its own build folder inside it) with CMake, standard output and error into one file.
Configure configure(const fixtures::TempFolder& tree) {
    const std::string outputFile = (tree / "configure.log").string();
    std::vector<std::string> arguments = {
        TALLYVANE_CMAKE_COMMAND,   "-S",
        tree.path().string(),      "-B",
        (tree / "build").string(), "-G",
        TALLYVANE_CMAKE_GENERATOR, std::string("-DCMAKE_MAKE_PROGRAM=") + TALLYVANE_MAKE_PROGRAM};
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn. The null entry marks the end of the list. As no shell is involved, a path with spaces
    // stays one argument.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out the actions in the order they were added. Standard output must point
    // to the file before standard error is made a copy of it; the other way round, CMake's errors
    // would go to the test's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Released before the result is checked, so the throw doesn't leak it. posix_spawn returns its
    // error number directly, with 0 for success.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    // A signal can interrupt the wait and make it return -1, so it is repeated.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal has no exit code; -1 keeps it from passing for a success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixtures::readFile(outputFile)};
}

struct File {
    const char* path;
    const char* content;
};

struct Case {
    friend void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<File> files;
    // Whether the configure must fail. The two lists below are checked in either case.
    bool stops;
    std::vector<std::string> named;     // in the configure's output
    std::vector<std::string> notNamed;  // nowhere in it
};

class CoreIncludeCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(CoreIncludeCheckTest, ConfigureStopsExactlyOnCoreFilesThatReachUp) {
    fixtures::TempFolder tree;
    // No language is enabled, so CMake skips its search for compilers.
    tree.write("CMakeLists.txt",
               "cmake_minimum_required(VERSION 3.25)\n"
               "project(scratch LANGUAGES NONE)\n"
               "include(\"" TALLYVANE_SETTINGS_FILE "\")\n");
    // Every tree has a core file that only includes the core.
    tree.write("core/utility/Clean.h", "#pragma once\n#include \"core/utility/Log.h\"\n#include <string>\n");
    for (const File& file : GetParam().files) tree.write(file.path, file.content);

    const Configure run = configure(tree);
    // A failed exit alone could come from a broken tree or a missing tool, so the rule's own
    // message is required too.
    if (GetParam().stops) {
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("CMake Error"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("core code must not include platform/, ui/ or host/"), std::string::npos)
            << run.output;
    } else {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    for (const std::string& name : GetParam().named)
        EXPECT_NE(run.output.find(name), std::string::npos) << run.output;
    for (const std::string& name : GetParam().notNamed)
        EXPECT_EQ(run.output.find(name), std::string::npos) << run.output;
    // Holds for stopping trees as well: an error may list the offenders but not the files that
    // keep the rule.
    EXPECT_EQ(run.output.find("core/utility/Clean.h"), std::string::npos) << run.output;
}

// The first four trees must stop, the last three must pass. Indentation, a gap after the hash and
// angle brackets don't hide an include, and one offender doesn't end the search. On the passing
// side, "core/platform/" contains "platform/" but doesn't start with it, a comment or a string is
// no include, and code outside core may reach those folders.
INSTANTIATE_TEST_SUITE_P(
    Trees, CoreIncludeCheckTest,
    ::testing::Values(
        Case{"PlatformInclude",
             {{"core/app/Clock.cpp",
               "#include \"core/app/Clock.h\"\n#include \"platform/linux/AppDirectories.h\"\n"}},
             true,
             {"core/app/Clock.cpp: #include \"platform/linux/AppDirectories.h\""},
             {}},
        Case{
            "UiInclude",
            {{"core/views/pending/PendingView.h", "#pragma once\n#include \"ui/bridge/PendingAdapter.h\"\n"}},
            true,
            {"core/views/pending/PendingView.h"},
            {}},
        Case{"HostIncludeIndentedWithAngleBrackets",
             {{"core/entry/Start.cpp", "  #  include <host/LinuxPlatformParts.h>\n"}},
             true,
             {"core/entry/Start.cpp"},
             {}},
        Case{"EveryOffendingFileIsNamed",
             {{"core/a/First.cpp", "#include \"platform/linux/Locale.h\"\n"},
              {"core/b/c/Second.h", "#include \"host/Main.h\"\n"}},
             true,
             {"core/a/First.cpp", "core/b/c/Second.h"},
             {}},
        Case{"CoreOwnPlatformFolder",
             {{"core/platform/ButtonActions.cpp", "#include \"core/platform/ButtonActions.h\"\n"}},
             false,
             {},
             {"ButtonActions"}},
        Case{"NamesInCommentsAndTexts",
             {{"core/entry/Notes.cpp",
               "// the host/ gives us the platform/linux parts\nconst char* kFolder = \"ui/screens\";\n"}},
             false,
             {},
             {"Notes.cpp"}},
        Case{"CodeOutsideCore",
             {{"host/main.cpp",
               "#include \"platform/linux/AppDirectories.h\"\n#include \"ui/shell/AppShell.h\"\n"},
              {"ui/bridge/Adapter.cpp", "#include \"host/LinuxPlatformParts.h\"\n"}},
             false,
             {},
             {"main.cpp", "Adapter.cpp"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::layering
