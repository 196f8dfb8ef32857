# The program is built as a stack of layers, one folder and one static library
# each, linked only downward. A layer names the layers it uses; an include of
# any other layer's header fails the build (check_layer_includes.cmake), so
# the layering is kept by the build and not by review.

# Warnings for the project's own targets (not for what they link).
function(tran_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TRAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tran_layer(NAME <library> DIR <folder> SOURCES <files...> USES <libraries...>)
function(tran_layer)
  cmake_parse_arguments(L "" "NAME;DIR" "SOURCES;USES" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_USES})
  tran_warnings(${L_NAME})
  set_property(GLOBAL APPEND PROPERTY TRAN_LAYERS ${L_NAME})
  set_property(GLOBAL PROPERTY TRAN_LAYER_DIR_${L_NAME} ${L_DIR})

  # The folders this layer may include from: its own and those of every
  # layer below it that it uses, directly or through another.
  set(allowed ${L_DIR})
  foreach(used ${L_USES})
    get_property(dirs GLOBAL PROPERTY TRAN_LAYER_ALLOWED_${used})
    list(APPEND allowed ${dirs})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY TRAN_LAYER_ALLOWED_${L_NAME} ${allowed})

  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_DIR}/*.h
       ${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${L_NAME}.layer-check)
  string(REPLACE ";" "," allowed_text "${allowed}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${L_DIR} "-DALLOWED=${allowed_text}"
            -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
    COMMENT "Checking that ${L_DIR}/ includes only the layers below it")
  add_custom_target(${L_NAME}_layer_check DEPENDS ${stamp})
  add_dependencies(${L_NAME} ${L_NAME}_layer_check)
endfunction()
