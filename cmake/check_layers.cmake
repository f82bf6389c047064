# cmake -DSOURCE_DIR=<src> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
# Fails when a file includes a header of a layer it may not use: the subsystems (ide, graphics,
# distribution, setup_stub) use only tools, shared and platform; tools and shared only platform;
# platform nothing above it; only app uses everything.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(allowed_platform platform)
set(allowed_tools tools platform)
set(allowed_shared shared platform)
foreach(sub ide graphics distribution setup_stub)
  set(allowed_${sub} ${sub} tools shared platform)
endforeach()

set(faults "")
foreach(layer platform tools shared ide graphics distribution setup_stub)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${lines})
      string(REGEX MATCH "\"([a-z_]+)/" _ "${line}")
      set(used ${CMAKE_MATCH_1})
      if(used MATCHES "^(platform|tools|shared|ide|graphics|distribution|setup_stub|app)$"
         AND NOT used IN_LIST allowed_${layer})
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        string(STRIP "${line}" line)
        list(APPEND faults "${rel}: ${line} (${layer} may not use ${used})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "Layers one way")
