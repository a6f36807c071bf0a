# Test registration. Windows test programs run under Wine (the toolchain's emulator) in a
# private prefix; the test command starts the wine server and Xvfb for them. Both Windows
# presets share one 64-bit (WoW64) prefix, as 64-bit and 32-bit programs share one 64-bit
# Windows: the hand-over tests start both launchers, and the registry views they read are
# those of one machine.
set(ZEV_WINEPREFIX ${CMAKE_SOURCE_DIR}/build/wineprefix CACHE PATH "Wine prefix of the Windows tests (both Windows presets)")

function(zev_test_environment test)
  if(WIN32)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${ZEV_WINEPREFIX}" "WINEDEBUG=-all")
  endif()
  zev_sanitizer_environment(${test})
endfunction()

# One test program per subsystem folder: zev_<folder>_tests from its *_test.cpp files. The OS
# layer's rooms (its subfolders) add theirs to its program; elsewhere a subfolder is a
# subsystem of its own (runtime/fetch) with a program of its own.
function(zev_add_unit_tests dir)
  get_filename_component(subsystem ${dir} NAME)
  if(subsystem STREQUAL "os")
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  endif()
  list(FILTER tests EXCLUDE REGEX "_${ZEV_OTHER_OS}_test\\.cpp$")
  if(NOT tests)
    return()
  endif()
  set(target zev_${subsystem}_tests)
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE zevcore zevtestsupport GTest::gmock_main)
  # A companion command's tests also take its own library (src/tools/brand: zevbrand).
  if(TARGET zev${subsystem})
    target_link_libraries(${target} PRIVATE zev${subsystem})
  endif()
  if(WIN32)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zevresources>)
  endif()
  add_test(NAME ${subsystem}_unit COMMAND ${target})
  set_property(TEST ${subsystem}_unit PROPERTY WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  zev_test_environment(${subsystem}_unit)
endfunction()

# End-to-end tests whose name contains "German" expect the system locale to be German. Wine
# takes a process's locale from the Unix environment it was started in, not from the
# environment block CreateProcessW passes on, so such tests get a run of their own with
# LC_ALL set for the whole test program; every other test runs in English.
function(zev_register_e2e_run test target filter locale)
  add_test(NAME ${test} COMMAND ${target} --gtest_filter=${filter})
  set_property(TEST ${test} PROPERTY WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LC_ALL=${locale}")
  zev_test_environment(${test})
endfunction()

# One end-to-end program per source file in a suite folder.
function(zev_add_e2e_tests suite)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${suite}/*_test.cpp)
  foreach(file IN LISTS tests)
    get_filename_component(name ${file} NAME_WE)
    set(target zev_${suite}_${name})
    add_executable(${target} ${file})
    target_link_libraries(${target} PRIVATE zevtestsupport GTest::gmock_main)
    add_dependencies(${target} zevlaunch)
    zev_register_e2e_run(${suite}.${name} ${target} "-*German*" "en_US.UTF-8")
    file(STRINGS ${file} german REGEX "TEST.*German")
    if(german)
      zev_register_e2e_run(${suite}.${name}.de ${target} "*German*" "de_DE.UTF-8")
    endif()
  endforeach()
endfunction()
