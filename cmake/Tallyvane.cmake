# Shared build settings for every target of ours.

# Designated initialisers that leave members at their defaults are how records are built here.
# g++ 12 reports false -Wrestrict overlaps inside std::string at -O3 (GCC bug 105329), and, once it inlines
# Asio's recycling allocator into a coroutine frame, a false new/delete mismatch on the frame.
set(TALLYVANE_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers -Wno-restrict
  $<$<NOT:$<CONFIG:Debug>>:-Wno-mismatched-new-delete>)

# Every target is threaded; one flag everywhere also keeps the shared precompiled header usable.
add_compile_options(-pthread)
add_link_options(-pthread)

# UndefinedBehaviorSanitizer without its vptr check: that check (of the dynamic type behind each member access and
# cast of a polymorphic object) costs more compile time than all of the other checks together in the coroutine-heavy
# files; a wrong downcast is then caught only where it reads outside the real object (AddressSanitizer).
if(TALLYVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TALLYVANE_TSAN)
  # Boost.Asio's fenced blocks use atomic_thread_fence, which g++ warns ThreadSanitizer cannot model; the
  # handlers they guard are also ordered by the scheduler's mutex, which it does model.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

# Our libraries are static unless BUILD_SHARED_LIBS is on. The test presets turn it on: each of the many test
# programs then links the libraries it uses instead of holding its own copy of them, which makes the test tree
# much quicker to link and much smaller on disk. The program and the benchmarks keep them static.

# tallyvane_library(NAME SOURCES ... LINKS ...): one core folder as one library.
# Core libraries must stay free of Qt; configure fails if one links it.
function(tallyvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TALLYVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  foreach(lib IN LISTS ARG_LINKS)
    if(lib MATCHES "^Qt")
      message(FATAL_ERROR "core library ${name} must not link ${lib}")
    endif()
  endforeach()
endfunction()

# tallyvane_test(NAME [OWN_FLAGS] SOURCES ... LINKS ...): one test executable per folder, cases found by CTest.
# OWN_FLAGS: the test links the UI library, whose Qt brings compile flags of its own (-fPIC, Qt's definitions):
# it reuses the Qt tests' shared header instead of the plain one.
function(tallyvane_test name)
  cmake_parse_arguments(ARG "OWN_FLAGS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TALLYVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest_main)
  if(ARG_OWN_FLAGS)
    target_precompile_headers(${name} REUSE_FROM tallyvane_qt_test_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM tallyvane_test_pch)
  endif()
  # A test may load a plugin of the program, which calls the program's own code.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# tallyvane_check_core_includes(DIR): the core is portable and knows nothing above it, so configure fails
# when a file under DIR includes the Linux code (platform/), the UI (ui/) or the host (host/), naming each.
function(tallyvane_check_core_includes core_dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${core_dir}/*.h" "${core_dir}/*.hpp" "${core_dir}/*.cpp"
       "${core_dir}/*.cc" "${core_dir}/*.inl")
  set(offenders "")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](platform|ui|host)/")
    if(includes)
      file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${source}")
      list(JOIN includes "; " included)
      string(APPEND offenders "\n  ${shown}: ${included}")
    endif()
  endforeach()
  if(offenders)
    message(FATAL_ERROR "core code must not include platform/, ui/ or host/ (hand it what it needs through "
                        "an interface instead):${offenders}")
  endif()
endfunction()
tallyvane_check_core_includes("${PROJECT_SOURCE_DIR}/core")

# The program's plugins are built beside the program.
set(TALLYVANE_MODULE_DIR ${PROJECT_BINARY_DIR}/host)

# tallyvane_module(NAME OBJECTS_OF <our static libraries> LINKS <outside libraries>): a plugin of the program
# (the cloud clients, core/cloud). It holds only the objects of the named libraries and calls the rest of our
# code in the program, which exports its symbols for it (ENABLE_EXPORTS), so every singleton and generated
# message table exists once.
function(tallyvane_module name)
  cmake_parse_arguments(ARG "" "" "OBJECTS_OF;LINKS" ${ARGN})
  # Where a named library is shared (the test trees), the module links it instead of copying its objects: a
  # process that links the library too would otherwise hold those objects twice.
  set(objects "")
  set(shared "")
  foreach(lib IN LISTS ARG_OBJECTS_OF)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND shared ${lib})
    else()
      list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    endif()
  endforeach()
  if(NOT objects)
    set(objects ${CMAKE_CURRENT_BINARY_DIR}/${name}_module.cpp)
    file(CONFIGURE OUTPUT ${objects} CONTENT "// ${name}: its code is in the shared libraries it links.\n")
  endif()
  add_library(${name} MODULE ${objects})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX
                                           LIBRARY_OUTPUT_DIRECTORY ${TALLYVANE_MODULE_DIR})
  target_link_options(${name} PRIVATE LINKER:--no-as-needed)
  target_link_libraries(${name} PRIVATE ${shared} ${ARG_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION lib/tallyvane)
endfunction()
