# cmake -DROOT=<folder> -P include_rules.cmake: fails, naming each line, when a file under ROOT
# includes by a path with ".." or an absolute one. Either would reach a folder past the include
# roots that keep the layers apart.
file(GLOB_RECURSE files ${ROOT}/*.cpp ${ROOT}/*.h)
set(escapes "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "[\"<][^\">]*\\.\\." OR line MATCHES "[\"<]([/\\\\]|[A-Za-z]:)")
      file(RELATIVE_PATH shown ${ROOT} ${file})
      string(APPEND escapes "\n  ${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(escapes)
  message(FATAL_ERROR "Includes that leave the layers' include roots:${escapes}")
endif()
