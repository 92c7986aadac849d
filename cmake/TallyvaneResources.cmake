# The string tables and drawables of resources/ become the resource files beside the program and the
# generated key constants (core/resources/Res.h), through the tallyvane_resgen tool.

set(TALLYVANE_RESOURCE_STAGE ${CMAKE_BINARY_DIR}/resources-stage CACHE INTERNAL "")
set(TALLYVANE_RESOURCE_FOLDER composeResources/velmorauserapp.composeapp.generated.resources)

# tallyvane_generate_resources(HEADER_VAR SOURCE_VAR): adds the generator and the target
# tallyvane_resource_files; sets the paths of the generated header and source.
function(tallyvane_generate_resources header_var source_var)
  set(strings_dir ${PROJECT_SOURCE_DIR}/resources/strings)
  set(drawables_dir ${PROJECT_SOURCE_DIR}/resources/drawables)
  set(generated ${CMAKE_BINARY_DIR}/generated/core/resources)
  set(stage ${TALLYVANE_RESOURCE_STAGE}/${TALLYVANE_RESOURCE_FOLDER})

  add_executable(tallyvane_resgen
    ${PROJECT_SOURCE_DIR}/resources/generator/GenerateResources.cpp
    ${PROJECT_SOURCE_DIR}/core/utility/Base64.cpp
    ${PROJECT_SOURCE_DIR}/core/resources/Placeholders.cpp)
  target_include_directories(tallyvane_resgen PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(tallyvane_resgen PRIVATE ${TALLYVANE_WARNINGS})
  target_link_libraries(tallyvane_resgen PRIVATE fmt::fmt)

  file(GLOB tables CONFIGURE_DEPENDS ${strings_dir}/*.strings)
  file(GLOB drawables CONFIGURE_DEPENDS ${drawables_dir}/*.svg)
  set(outputs
    ${stage}/values/strings.commonMain.cvr
    ${stage}/values-es/strings.commonMain.cvr
    ${stage}/values-zh/strings.commonMain.cvr)
  foreach(svg IN LISTS drawables)
    get_filename_component(name ${svg} NAME)
    list(APPEND outputs ${stage}/drawable/${name})
  endforeach()
  # The tab bar's alert animation: a dotLottie archive (a ZIP) packed from resources/files/alert.
  set(alert_dir ${PROJECT_SOURCE_DIR}/resources/files/alert)
  set(alert_archive ${stage}/files/alert.lottie)
  add_custom_command(
    OUTPUT ${alert_archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/files
    COMMAND ${CMAKE_COMMAND} -E tar cf ${alert_archive} --format=zip manifest.json animations/alert.json
    WORKING_DIRECTORY ${alert_dir}
    DEPENDS ${alert_dir}/manifest.json ${alert_dir}/animations/alert.json
    COMMENT "Packing the alert animation"
    VERBATIM)
  set_property(GLOBAL PROPERTY TALLYVANE_RESOURCE_OUTPUTS ${outputs} ${alert_archive})

  add_custom_command(
    OUTPUT ${outputs} ${generated}/Res.h ${generated}/Res.cpp
    COMMAND tallyvane_resgen ${strings_dir} ${drawables_dir} ${TALLYVANE_RESOURCE_STAGE}
            ${generated}/Res.h ${generated}/Res.cpp
    DEPENDS tallyvane_resgen ${tables} ${drawables}
    COMMENT "Generating the string tables, drawables and key constants"
    VERBATIM)
  add_custom_target(tallyvane_resource_files DEPENDS ${outputs} ${alert_archive} ${generated}/Res.h
                                                     ${generated}/Res.cpp)

  set(${header_var} ${generated}/Res.h PARENT_SCOPE)
  set(${source_var} ${generated}/Res.cpp PARENT_SCOPE)
endfunction()

# tallyvane_add_resources(TARGET): keeps a copy of the resource files beside TARGET's executable, where the
# program looks for them.
function(tallyvane_add_resources target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  get_property(outputs GLOBAL PROPERTY TALLYVANE_RESOURCE_OUTPUTS)
  set(stamp ${dir}/${target}_resources.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TALLYVANE_RESOURCE_STAGE}/composeResources ${dir}/composeResources
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${outputs}
    COMMENT "Placing the resource files beside ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${stamp})
  # The staged files come from a custom command of another folder, which only a target dependency orders.
  add_dependencies(${target}_resources tallyvane_resource_files)
  add_dependencies(${target} ${target}_resources)
endfunction()
