# cmake -DBUILD=<build folder> -DPROBES=<target>:<header>:<builds|fails>,... -P layer_rules.cmake
#   builds each probe (a file of one layer that includes another layer's header) and fails when
#   one the layer may not see builds, fails for another reason than its planted include, or when
#   one it may see does not build.
# cmake -DBUILD=<build folder> -DPROBES=<target>:<case>:<builds|fails>,... -DFAILURE=<text> -P layer_rules.cmake
#   the same for probes of another check: a probe fails as expected only with the text in the
#   compiler's output, so that an unrelated compile error does not pass.
# cmake -DRULES=<include_rules.cmake> -DESCAPES=<folder> -P layer_rules.cmake
#   fails unless the include rules refuse the folder and name each of its include lines.
set(wrong "")
if(DEFINED ESCAPES)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ESCAPES} -P ${RULES}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    string(APPEND wrong "\n  the include rules passed ${ESCAPES}")
  endif()
  file(GLOB_RECURSE files ${ESCAPES}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      string(FIND "${out}" "${line}" at)
      if(at EQUAL -1)
        string(APPEND wrong "\n  not named: ${line}")
      else()
        message(STATUS "refused: ${line}")
      endif()
    endforeach()
  endforeach()
endif()

string(REPLACE "," ";" PROBES "${PROBES}")
foreach(probe ${PROBES})
  string(REPLACE ":" ";" probe "${probe}")
  list(GET probe 0 target)
  list(GET probe 1 header)
  list(GET probe 2 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(DEFINED FAILURE)
    set(reason "${FAILURE}")
  else()
    set(reason "${header}: No such file or directory")
  endif()
  string(FIND "${out}" "${reason}" refused)
  if(result EQUAL 0)
    set(got builds)
  elseif(NOT refused EQUAL -1)
    set(got fails)
  else()
    set(got "fails for another reason")
  endif()
  message(STATUS "${target} (${header}): ${got}")
  if(NOT got STREQUAL expected)
    string(APPEND wrong "\n  ${target} (${header}): ${got}, expected: ${expected}\n${out}")
  endif()
endforeach()

if(wrong)
  message(FATAL_ERROR "Compile rules broken:${wrong}")
endif()
