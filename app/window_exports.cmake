# Writes the executable's export list: every symbol the window module names,
# whether it calls it or holds its own copy of it (inline statics, type info),
# so that the module binds to the executable's. The rest stays unexported,
# which keeps the loader's work at every start small.
#   cmake -DNM=... -DMODULE=... -DOUT=... -P window_exports.cmake
execute_process(COMMAND ${NM} -D --format=posix ${MODULE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(list "{\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " .*" "" name "${line}")
  string(REGEX REPLACE "@.*" "" name "${name}")
  string(APPEND list "  \"${name}\";\n")
endforeach()
string(APPEND list "};\n")
file(WRITE ${OUT}.new "${list}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
