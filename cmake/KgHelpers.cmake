# Adds every listed folder that holds a CMakeLists.txt.
function(kg_add_present_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kg_compile_alone(files...): under CMAKE_UNITY_BUILD, which batches a
# target's sources into few compiler runs, these files of the calling folder
# are compiled each on its own: their file-local names clash with a
# neighbour's, or they include X11's headers, whose macros (None, Window,
# Status...) would reach the files batched after them.
function(kg_compile_alone)
  set(files)
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    list(APPEND files ${file})
  endforeach()
  set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kg_add_test(NAME name SOURCES ... [LIBS ...] [TIMEOUT seconds] [LABELS ...]
#             [RESOURCE_LOCK name] [COMPILE_ALONE files...])
# One GoogleTest executable; each TEST becomes a CTest case. Cases that share a
# RESOURCE_LOCK never run at the same time (the X display that xdotool drives).
# COMPILE_ALONE: see kg_compile_alone.
function(kg_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS;COMPILE_ALONE" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  foreach(file IN LISTS T_COMPILE_ALONE)
    # Named as add_executable takes them: from the folder being configured.
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    kg_compile_alone(${file})
  endforeach()
  # The allocation counter replaces the global allocation functions: batched
  # with other files, gcc sees them while inlining those files' allocations
  # and takes their malloc and free for a mismatched new and delete.
  set(counter ${PROJECT_SOURCE_DIR}/tests/common/ThreadAllocations.cpp)
  if(counter IN_LIST T_SOURCES)
    kg_compile_alone(${counter})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Properties go to gtest_discover_tests as name/value pairs, so no value may
  # be a list (a second environment entry would be taken for a property name):
  # tests run in the build folder, which is where they find what was built.
  set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT "KG_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# kg_add_benchmark(NAME name SOURCES ... [LIBS ...]): a Google Benchmark
# program; built with the tree, never run by the tests.
function(kg_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(kg_benchmarks ${B_NAME})
endfunction()

# kg_add_library(name SOURCES ... [AUTOMOC] [AUTOUIC] [HIDDEN] [INCLUDE_DIR dir]
#                [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [COMPILE_ALONE files...])
# A static library of the calling file's folder. Relative SOURCES and
# INCLUDE_DIR are taken from that folder, also in an area .cmake included from
# elsewhere; the include dir (the folder itself unless given) is public.
# AUTOMOC and AUTOUIC turn on Qt's moc and uic. HIDDEN is for what the plug-in
# library links: it exports only its entry points, so nothing of ours may be
# visible from its parts. COMPILE_ALONE: see kg_compile_alone.
function(kg_add_library name)
  cmake_parse_arguments(L "AUTOMOC;AUTOUIC;HIDDEN" "INCLUDE_DIR" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;COMPILE_ALONE" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kg_add_library(${name}): unknown arguments: ${L_UNPARSED_ARGUMENTS}")
  endif()
  set(sources)
  foreach(source IN LISTS L_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} STATIC ${sources})
  if(L_COMPILE_ALONE)
    kg_compile_alone(${L_COMPILE_ALONE})
  endif()

  if(L_INCLUDE_DIR)
    cmake_path(ABSOLUTE_PATH L_INCLUDE_DIR BASE_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  else()
    set(L_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
  endif()
  target_include_directories(${name} PUBLIC ${L_INCLUDE_DIR})

  set(deps)
  if(L_PUBLIC_DEPS)
    list(APPEND deps PUBLIC ${L_PUBLIC_DEPS})
  endif()
  if(L_PRIVATE_DEPS)
    list(APPEND deps PRIVATE ${L_PRIVATE_DEPS})
  endif()
  if(deps)
    target_link_libraries(${name} ${deps})
  endif()

  if(L_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(L_AUTOUIC)
    set_target_properties(${name} PROPERTIES AUTOUIC ON)
  endif()
  if(L_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()
