# The ctest labels of one folder's unit tests, read by ctest after the test binary's cases
# are listed (menurun_unit_tests holds their names): every case is "unit"; the terminal
# backend's cases, which drive a pseudo-terminal and wait on its timings, are also
# "terminal" and "slow"; the cases of the Windows console's and system's pieces "windows".
foreach(test IN LISTS menurun_unit_tests)
  set(labels unit)
  if(test MATCHES "^(TerminalConsoleTest|[A-Za-z]+/CommandCursorTest)\\.")
    list(APPEND labels terminal slow)
  endif()
  if(test MATCHES "^Windows")
    list(APPEND labels windows)
  endif()
  set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
endforeach()
