# SPDX-License-Identifier: GPL-3.0-or-later
# add_wrenfold_test(<name> SOURCES ... [LIBS ...] [LABELS unit|widget|e2e] [ENVIRONMENT ...] [TZ ...])
#
# Builds one QtTest executable and registers it with CTest. With TZ, the same
# executable is registered once per time zone, so date arithmetic is proven under
# more than one local zone.
function(add_wrenfold_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT;TZ" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  set(environment QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  if(ARG_TZ)
    foreach(zone IN LISTS ARG_TZ)
      string(MAKE_C_IDENTIFIER "${zone}" zone_id)
      add_test(NAME ${name}_${zone_id} COMMAND ${name})
      set_tests_properties(${name}_${zone_id} PROPERTIES
        LABELS "${ARG_LABELS}" ENVIRONMENT "${environment};TZ=${zone}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
  endif()
endfunction()
