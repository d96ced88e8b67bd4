# One folder per subsystem under src/: its logic library <name> (Qt Core only,
# every .cpp outside ui/) and, when it has a ui/ folder, its screens library
# <name>_ui. Tests under tests/<name>/ build one gtest executable.

function(vf_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS;LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE all_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  set(logic_src)
  set(ui_src)
  foreach(f IN LISTS all_src)
    file(RELATIVE_PATH rel ${dir} ${f})
    if(rel MATCHES "^ui/")
      list(APPEND ui_src ${f})
    else()
      list(APPEND logic_src ${f})
    endif()
  endforeach()
  # Recorded for the graph check (tools/check_graph.sh).
  list(JOIN ARG_DEPS " " deps_text)
  list(JOIN ARG_UI_DEPS " " ui_deps_text)
  set_property(GLOBAL APPEND_STRING PROPERTY VF_MODULE_GRAPH "${name}|${deps_text}|${ui_deps_text}\n")
  add_library(${name} STATIC ${logic_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS} ${ARG_LIBS})
  if(ui_src)
    file(GLOB ui_res CONFIGURE_DEPENDS ${dir}/ui/*.qrc)
    add_library(${name}_ui STATIC ${ui_src} ${ui_res})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport Qt6::Charts ${ARG_UI_DEPS})
  endif()
endfunction()

# vf_add_test_dir(name LIBS ...): tests/<name>/*.cpp into test_<name>.
function(vf_add_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE vf_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Tests that use the cloud double wait for the run's double (tests/CMakeLists.txt), also
  # when they reach it through a header of their folder.
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  set(fixture)
  foreach(f IN LISTS srcs hdrs)
    file(STRINGS ${f} uses REGEX "support/cloud/CloudDouble.h")
    if(uses)
      set(fixture FIXTURES_REQUIRED cloud_double)
    endif()
  endforeach()
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${fixture} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VF_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
