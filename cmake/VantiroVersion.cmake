# vantiro_version: the text the programs print for --version. It is written on every build, not
# at configure time, so that a new commit never leaves the previous one in the programs.
set(version_source ${CMAKE_CURRENT_BINARY_DIR}/generated/version.cpp)
add_custom_target(vantiro_version_text
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${version_source} -P ${PROJECT_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${version_source}
  COMMENT "Reading the commit for --version")
add_library(vantiro_version STATIC ${PROJECT_SOURCE_DIR}/app/version.h ${version_source})
target_include_directories(vantiro_version PUBLIC ${PROJECT_SOURCE_DIR})
add_dependencies(vantiro_version vantiro_version_text)
vantiro_target(vantiro_version)
