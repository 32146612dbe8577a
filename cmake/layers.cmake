# The plug-in's code in layers, one object library per folder of src/ (target layer_<folder>).
# A layer's files see its own folder and the folders of the layers it uses, and no others: each
# layer's include root is a folder of the build tree that holds only a link named after the
# layer's source folder, so an include of a folder the layer does not use is not found. src/
# itself is on no include path; include_rules.cmake refuses the "../" and absolute paths that
# would step around the roots.
set(ZRQ_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(ZRQ_LAYERS "")

# zrq_layer(<folder> [USES <layer>...]): the layers it uses must exist
# already, so a circle cannot be declared.
function(zrq_layer name)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(layer_${name} OBJECT ${sources})
  # The DLL's own code stays warning-free, as the native build of its windows.h-free files does.
  target_compile_options(layer_${name} PRIVATE -Werror)
  set(root ${ZRQ_LAYER_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(layer_${name} PUBLIC ${root})
  foreach(used ${ARG_USES})
    if(NOT TARGET layer_${used})
      message(FATAL_ERROR "Layer ${name} uses ${used}, which is not declared before it")
    endif()
  endforeach()
  list(TRANSFORM ARG_USES PREPEND layer_ OUTPUT_VARIABLE used_targets)
  target_link_libraries(layer_${name} PUBLIC ${used_targets})
  add_dependencies(layer_${name} include_rules)
  # What the layer's files see: its own folder and all that the layers it uses see.
  set(sees ${name})
  foreach(used ${ARG_USES})
    list(APPEND sees ${ZRQ_LAYER_${used}_SEES})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set(ZRQ_LAYER_${name}_SEES ${sees} PARENT_SCOPE)
  set(ZRQ_LAYERS ${ZRQ_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# Debug information and file names name headers by their place in src/, not by the link they
# were found through; the later map wins where both match.
function(zrq_layers_map_sources)
  foreach(name ${ZRQ_LAYERS})
    list(APPEND maps -ffile-prefix-map=${ZRQ_LAYER_ROOTS}/${name}/=src/)
  endforeach()
  foreach(name ${ZRQ_LAYERS})
    target_compile_options(layer_${name} PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= ${maps})
  endforeach()
endfunction()

# Every folder of src/ is a layer: a folder left out would be built by nobody.
function(zrq_layers_check_complete)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  foreach(entry ${entries})
    get_filename_component(folder ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT folder IN_LIST ZRQ_LAYERS)
      message(FATAL_ERROR "src/${folder} is not a layer: declare it with zrq_layer in CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# Every build checks the include lines of src/ again when a file there changed.
file(GLOB_RECURSE ZRQ_ALL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${ZRQ_LAYER_ROOTS}/include_rules.stamp
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/include_rules.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZRQ_LAYER_ROOTS}/include_rules.stamp
  DEPENDS ${ZRQ_ALL_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/include_rules.cmake
  VERBATIM)
add_custom_target(include_rules DEPENDS ${ZRQ_LAYER_ROOTS}/include_rules.stamp)
