# Shared target settings: warnings on our own code, precompiled headers, test registration.

option(ORVANTA_WERROR "Treat warnings in our own code as errors (CI turns it on)" OFF)
option(ORVANTA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANTA_FUZZ "Build the libFuzzer programs of tests/fuzz (clang only)" OFF)
# Each test program compiles its sources in batches (one translation unit per batch): the shared
# headers are read once per batch instead of once per file. A file that cannot share a batch
# (names of its own that another file of the program also defines) sets SKIP_UNITY_BUILD_INCLUSION.
option(ORVANTA_UNITY_TESTS "Compile the test programs in batches of sources" ON)
set(ORVANTA_UNITY_BATCH 8 CACHE STRING "Sources per batch of a test program")
# The libraries and programs are batched the same way: most of a compile is the Qt headers.
option(ORVANTA_UNITY_LIBRARIES "Compile the libraries and programs in batches of sources" ON)
# The test programs' own sources (fixtures, assertions) compile at a lower optimisation level than
# the libraries they test: a third less compile time, and the code under test is built as shipped.
set(ORVANTA_TEST_OPTIMIZE -O1 CACHE STRING "Optimisation option of the test programs' own sources")

if(ORVANTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A faster linker where one is installed: the test programs link every library.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX "-fuse-ld=${linker}" ORVANTA_HAS_LD_${linker})
  if(ORVANTA_HAS_LD_${linker})
    add_link_options("-fuse-ld=${linker}")
    break()
  endif()
endforeach()

# The headers nearly every file of ours includes, compiled once per target.
set(ORVANTA_PCH_HEADERS
  <QString> <QByteArray> <QStringList> <QVariant> <QVector> <QList> <QMap> <QHash> <QObject>
  <QDateTime> <QSharedPointer> <memory> <vector> <map> <string> <functional>)

function(orvanta_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(ORVANTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    # Sources are added after this call: the header is decided once the folder has them all.
    # (A deferred call reads its arguments when it runs: the name is written into it now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL orvanta_target_pch [[${target}]])")
  endif()
endfunction()

# The precompiled header is made once for the libraries and programs and once for the tests (with
# GoogleTest) and reused by every target with several sources: each copy costs a compile and some
# 80 MB of disk, and a CI machine's disk is small. Every target builds with the same options
# (position-independent code everywhere), which is what a shared header needs; -Winvalid-pch
# reports a target that could not use it.
function(orvanta_add_pch_hosts)
  add_library(orvanta_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pchhost.cpp)
  target_link_libraries(orvanta_pch PRIVATE Qt5::Core)
  target_precompile_headers(orvanta_pch PRIVATE ${ORVANTA_PCH_HEADERS})
  add_library(orvanta_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pchhost.cpp)
  target_link_libraries(orvanta_test_pch PRIVATE Qt5::Core GTest::gtest)
  target_precompile_headers(orvanta_test_pch PRIVATE ${ORVANTA_PCH_HEADERS} <gtest/gtest.h>)
  # The test programs reuse this header, so it is made with their options.
  target_compile_options(orvanta_test_pch PRIVATE ${ORVANTA_TEST_OPTIMIZE})
endfunction()

function(orvanta_target_pch target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  # One file gains nothing from a header made for it.
  if(count LESS 4)
    return()
  endif()
  get_target_property(test ${target} ORVANTA_TEST)
  if(ORVANTA_UNITY_LIBRARIES AND NOT test)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANTA_UNITY_BATCH})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    # Without precompiled headers the same headers are included in front of every source, so the
    # objects build alike and ccache can share them between build folders of several checkouts.
    set(headers ${ORVANTA_PCH_HEADERS})
    if(test)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    foreach(header ${headers})
      string(REGEX REPLACE "^<(.*)>$" "\\1" header "${header}")
      target_compile_options(${target} PRIVATE "SHELL:-include ${header}")
    endforeach()
    return()
  endif()
  if(test)
    target_precompile_headers(${target} REUSE_FROM orvanta_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM orvanta_pch)
  endif()
endfunction()

# One GoogleTest executable per source folder; tests get a private registry, home and config.
# Every test has a time limit; tests of the private database server require its fixture.
function(orvanta_add_test_executable name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvanta_target_defaults(${name})
  set_property(TARGET ${name} PROPERTY ORVANTA_TEST ON)
  target_compile_options(${name} PRIVATE ${ORVANTA_TEST_OPTIMIZE})
  if(ORVANTA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANTA_UNITY_BATCH})
    # A batch includes its sources, so the compiler takes each fixture class of a source's own
    # (in its anonymous namespace) for one declared in a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock orvanta_testsupport)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Sanitized code runs several times slower (every allocation and throw is checked): the same
  # tests get the same work and a limit that allows for it.
  if(ORVANTA_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  # One variable only: a second would need a ';' that gtest_discover_tests splits on. The
  # fixture folder comes in as a compile definition of the test support library.
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
    if("mysql" IN_LIST ARG_LABELS)
      list(APPEND props FIXTURES_REQUIRED database)
    endif()
    # The cluster's tests stop and start its nodes: one at a time.
    if("cluster" IN_LIST ARG_LABELS)
      list(APPEND props RESOURCE_LOCK test_cluster)
    endif()
  endif()
  # Tests that switch a setting of the shared server: one at a time among themselves.
  if(ARG_LOCKS)
    list(APPEND props RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# An in-process server library (fotrix, Gradix.ocx, the drivers): built into build/servers with
# only its entry points compiled visible and exported (cmake/server.map), every reference resolved
# at link time (the layers below through the shared runtime), and a member of the servers target.
function(orvanta_server_library target)
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/servers)
  target_link_options(${target} PRIVATE -Wl,--no-undefined "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/server.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/server.map)
  add_dependencies(servers ${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${ORVANTA_INSTALL_LIBDIR}/servers)
endfunction()
