# Fails when a program links what it must not: run as
#   cmake -DPROGRAM=path [-DNO_LIBRARIES=regex] [-DNO_SYMBOLS=regex] -P LinkCheck.cmake
# NO_LIBRARIES is matched against the shared libraries ldd lists, NO_SYMBOLS against the program's own
# defined functions (nm). Each list must name the library everything links (libode) or a function of main's, so
# a tool that printed nothing cannot pass for a clean result.
if(DEFINED NO_LIBRARIES)
  execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed OR NOT libraries MATCHES "libode")
    message(FATAL_ERROR "ldd could not list the libraries of ${PROGRAM}:\n${libraries}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${NO_LIBRARIES})[^\n]*" found "${libraries}")
  if(found)
    message(FATAL_ERROR "${PROGRAM} links libraries it must not:\n${found}")
  endif()
endif()
if(DEFINED NO_SYMBOLS)
  execute_process(COMMAND nm -C --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed OR NOT symbols MATCHES " main\n")
    message(FATAL_ERROR "nm could not list the functions of ${PROGRAM}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${NO_SYMBOLS})[^\n]*" found "${symbols}")
  if(found)
    list(LENGTH found count)
    list(SUBLIST found 0 5 first)
    message(FATAL_ERROR "${PROGRAM} holds ${count} functions it must not, among them:\n${first}")
  endif()
endif()
message(STATUS "${PROGRAM} links only what it should")
