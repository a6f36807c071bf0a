# The warnings of project code: every target added after this file is included (GoogleTest,
# added before it, keeps its own flags). A warning fails the build on every toolchain that
# scripts/bootstrap installs; cmake --compile-no-warning-as-error looks at a new compiler's
# without stopping at the first.
add_compile_options(-Wall -Wextra)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)

# GCC before 14 reports the members that a designated initializer leaves to their default
# values as missing (GCC bug 96868), and the code names only the members it sets. Clang
# (the sanitizer and fuzz builds) keeps checking initializers that leave members out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endif()

# GCC 12 reports -Wrestrict for text built with operator+ from a literal and a temporary
# string: the memcpy it inlines from std::basic_string::insert, with sizes no string can
# have (GCC bug 105329). Silenced only in the source files where it occurs (given relative
# to the calling folder, which must be the folder of the targets that compile them).
function(zev_gcc_bug_105329)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
