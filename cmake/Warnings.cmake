# ambrelix_warnings(target): the project's warning set; errors when AMBRELIX_WERROR is on (CI).
function(ambrelix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(AMBRELIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ambrelix_add_test(name SOURCES ... LIBS ...): one Qt Test executable registered with CTest.
function(ambrelix_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  ambrelix_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    # Tests of the keychain share its one entry: never two at a time.
    if("keychain" IN_LIST ARG_LABELS)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK keychain)
    endif()
  endif()
endfunction()
