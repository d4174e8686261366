# The engine's layers as CMake targets, from the table src/layers.txt: the arrows the layering test
# checks are the links made here, so a target sees the headers of the layers its row names (and of
# theirs) and no others.
set(QTO_LAYER_TABLE ${PROJECT_SOURCE_DIR}/src/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QTO_LAYER_TABLE})
file(STRINGS ${QTO_LAYER_TABLE} qto_layer_rows REGEX "^[a-z]")
set(QTO_LAYERS)
foreach(row IN LISTS qto_layer_rows)
  string(REGEX REPLACE "[ \t]+" ";" row "${row}")
  list(POP_FRONT row layer)
  list(APPEND QTO_LAYERS ${layer})
  set(QTO_LAYER_USES_${layer} ${row})
endforeach()

# qto_add_layer(<layer> [TARGET <name>] SOURCES <files>...)
# The static library qto_<name> (alias qto::<name>; the name is the layer's unless given), linked
# PUBLIC to the layers its row names. A top-level layer's headers are exposed through a folder of
# its own holding one link, <layer> -> src/<layer>, so that "model/x.h" is found from the targets
# that link qto::model and from no others. A nested layer (app/qt) is seen through its parent's.
function(qto_add_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET" "SOURCES")
  if(NOT layer IN_LIST QTO_LAYERS)
    message(FATAL_ERROR "qto_add_layer: '${layer}' is not a layer of ${QTO_LAYER_TABLE}")
  endif()
  if(NOT arg_TARGET)
    set(arg_TARGET ${layer})
  endif()
  set(target qto_${arg_TARGET})
  add_library(${target} STATIC ${arg_SOURCES})
  add_library(qto::${arg_TARGET} ALIAS ${target})
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(NOT layer MATCHES "/")
    set(exposed ${PROJECT_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${exposed})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${exposed}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${exposed})
  endif()
  foreach(used IN LISTS QTO_LAYER_USES_${layer})
    target_link_libraries(${target} PUBLIC qto::${used})
  endforeach()
  qto_warnings(${target})
endfunction()
