# Writes OUTPUT, a linker dynamic list naming every dynamic symbol of the modules in MODULES ("|" between
# paths): the program exports those of them it defines, so each module binds to the program's code and objects
# as it would with every symbol exported. Run by tallyvane_exports_for_modules. The names are cut out of nm's
# text as a whole: a module built with the sanitizers has tens of thousands of long names, and growing a list
# one name at a time copies the whole list each time.
cmake_minimum_required(VERSION 3.25)
find_program(NM nm REQUIRED)
string(REPLACE "|" ";" modules "${MODULES}")
set(all "")
foreach(module IN LISTS modules)
  execute_process(COMMAND ${NM} -D --format=posix ${module} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read the module ${module}")
  endif()
  # Each line is "name[@version] type [value size]": the name is what comes before the first "@" or space.
  string(REGEX REPLACE "[@ ][^\n]*" "" symbols "${symbols}")
  string(APPEND all "${symbols}\n")
endforeach()
string(REPLACE "\n" ";" names "${all}")
list(REMOVE_ITEM names "")
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n  " body)
file(WRITE ${OUTPUT}.new "{\n  ${body};\n};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
