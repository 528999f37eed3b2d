# Reliability and delivery: the click soak, the fault tests, fuzz targets (clang only) and
# the install and package rules.
add_subdirectory(tests/soak)
add_subdirectory(tests/faults)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_subdirectory(fuzz)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/packaging.cmake)
