# Every library of the project comes from the Debian archive (scripts/install-deps); nothing is
# downloaded at build time.

if(EMSCRIPTEN)
  include(WebDependencies)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt 9 CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Debian ships Recast/Detour without a .pc file or a CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(c Recast Detour DetourCrowd)
  find_library(${c}_LIB ${c} REQUIRED)
  add_library(RecastNavigation::${c} SHARED IMPORTED)
  set_target_properties(RecastNavigation::${c} PROPERTIES
    IMPORTED_LOCATION ${${c}_LIB} INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

if(SR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(SR_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
