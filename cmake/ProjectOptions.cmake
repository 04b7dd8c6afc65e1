# Compiler settings shared by every target, and the helper that declares one library per folder.

find_program(SR_CCACHE ccache)
if(SR_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SR_CCACHE})
endif()

add_library(sr_options INTERFACE)
target_compile_options(sr_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                            -Woverloaded-virtual -Wimplicit-fallthrough)
if(SR_WARNINGS_AS_ERRORS)
  target_compile_options(sr_options INTERFACE -Werror)
endif()
if(EMSCRIPTEN)
  # The browser toolchain: exceptions caught as on the desktop (the runtime catches what a
  # component throws), and the C++20 coroutine names its standard library lacks.
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  add_compile_options(-Wno-deprecated-experimental-coroutine)
  include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/engine/compat/web)
endif()
if(SR_SANITIZE)
  list(JOIN SR_SANITIZE "," _sr_sanitizers)
  target_compile_options(sr_options INTERFACE -fsanitize=${_sr_sanitizers} -fno-omit-frame-pointer
                                              -fno-sanitize-recover=all)
  target_link_options(sr_options INTERFACE -fsanitize=${_sr_sanitizers})
endif()

# sr_add_library(<folder-target> ALIAS <Ns::Name> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Builds every .cpp of the current folder into one static library whose headers are included
# from the repository root ("engine/core/GameObject.h").
function(sr_add_library target)
  cmake_parse_arguments(ARG "" "ALIAS" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE sr_options ${ARG_PRIVATE_DEPS})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${target})
  endif()
endfunction()

# Adds every direct subfolder of `dir` that has a CMakeLists.txt, in name order. Targets may
# name each other in any order, so no folder needs to know about another's position.
function(sr_add_subfolders dir)
  file(GLOB children RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(folder ${child} DIRECTORY)
    add_subdirectory(${dir}/${folder})
  endforeach()
endfunction()

# Like sr_add_subfolders, at any depth (tests/engine/physics/CMakeLists.txt).
function(sr_add_subfolders_recursive dir)
  file(GLOB_RECURSE children RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(folder ${child} DIRECTORY)
    add_subdirectory(${dir}/${folder})
  endforeach()
endfunction()
