# Large pictures for the photo preparation's tests and benchmark; included by both, since a
# benchmark build has no tests.
if(NOT TARGET vantiro_large_pictures)
  find_package(JPEG REQUIRED)
  find_package(PNG REQUIRED)
  add_library(vantiro_large_pictures STATIC
    ${CMAKE_CURRENT_LIST_DIR}/large_pictures.h ${CMAKE_CURRENT_LIST_DIR}/large_pictures.cpp)
  target_include_directories(vantiro_large_pictures PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vantiro_large_pictures PUBLIC Qt6::Core PRIVATE JPEG::JPEG PNG::PNG)
endif()
