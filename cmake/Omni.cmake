# A core library made of the .cpp files of the current folder. Core libraries
# never link Qt; tests/check_core_no_qt.sh proves it.
function(omni_core_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY OMNI_CORE_LIBRARIES ${name})
endfunction()

# A GoogleTest program made of the .cpp files of the current folder; every
# test case becomes a ctest test. Extra arguments are the libraries to link.
function(omni_test_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder still being filled
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${OMNI_TEST_ENVIRONMENT}")
  # A list of labels does not survive test discovery's PROPERTIES; the folder's
  # LABELS property reaches every test discovered in it.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${OMNI_TEST_LABELS})
endfunction()

# A test program of core code: it must link no Qt, which core_links_no_qt checks.
function(omni_core_test_program name)
  omni_test_program(${name} ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY OMNI_CORE_TEST_PROGRAMS $<TARGET_FILE:${name}>)
endfunction()
