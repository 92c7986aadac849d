# QML compiled to the engine's bytecode at build time, so a start loads each file's compiled unit instead of
# parsing and compiling its text.
include_guard(GLOBAL)

# tallyvane_qml_cache(TARGET PREFIX FILE...): compiles each QML file (relative to the current source folder and
# served by TARGET's own resources as qrc:PREFIX/FILE) with qmlcachegen, and registers the compiled units with
# the QML engine of every program that links TARGET. Loading the qrc URL then takes the compiled unit; the text
# stays in the resources, where the engine still looks the URL up. Bytecode only: most types come from the
# module "Tallyvane", which is registered at run time, so qmlcachegen could turn little into C++ anyway.
function(tallyvane_qml_cache target prefix)
  set(qmlcachegen $<TARGET_FILE:Qt6::qmlcachegen>)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/qmlcache)
  set(resource_paths "")
  set(compiled "")
  foreach(file IN LISTS ARGN)
    set(resource_path ${prefix}/${file})
    string(MAKE_C_IDENTIFIER ${file} name)
    set(output ${out_dir}/${target}_${name}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${qmlcachegen} --bare --only-bytecode --resource-path ${resource_path} -o ${output}
              ${CMAKE_CURRENT_SOURCE_DIR}/${file}
      DEPENDS ${qmlcachegen} ${CMAKE_CURRENT_SOURCE_DIR}/${file}
      COMMENT "Compiling ${file} to QML bytecode"
      VERBATIM)
    list(APPEND resource_paths ${resource_path})
    list(APPEND compiled ${output})
  endforeach()

  # qmlcachegen writes the loader, which maps each resource path to its unit, when the output's name ends in
  # qmlcache_loader.cpp; it reads the resource paths from a response file.
  set(path_list ${out_dir}/${target}_qml_files.rsp)
  list(JOIN resource_paths "\n" path_lines)
  file(GENERATE OUTPUT ${path_list} CONTENT "${path_lines}\n")
  set(loader ${out_dir}/${target}_qmlcache_loader.cpp)
  add_custom_command(
    OUTPUT ${loader}
    COMMAND ${qmlcachegen} --resource-name qmlcache_${target} -o ${loader} @${path_list}
    DEPENDS ${qmlcachegen} ${path_list}
    COMMENT "Generating the loader of ${target}'s compiled QML"
    VERBATIM)

  # The loader registers the units from a static constructor that nothing calls by name, so inside a static
  # library the linker would leave it out: the loader and the units it names go, as object files, into every
  # program that links TARGET.
  add_library(${target}_qmlcache OBJECT ${loader} ${compiled})
  set_target_properties(${target}_qmlcache PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target}_qmlcache PRIVATE Qt6::Qml)
  target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_qmlcache>)
  add_dependencies(${target} ${target}_qmlcache)
endfunction()
