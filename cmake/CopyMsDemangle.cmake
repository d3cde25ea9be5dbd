# Copies LLVM's Microsoft demangler objects out of its library with their allocations counted:
# malloc and realloc become the counting functions of platform/posix/BoundedMsDemangle.cpp, and
# every inline function the objects define for themselves (the output buffer's appends, which
# grow it with realloc, and the nodes' inline members) gets a name of their own, so that the
# linker cannot pick another object's copy of it that calls the system's realloc.
# cmake -DLIBRARY=... -DOBJECTS=a.o,b.o -DARCHIVE=... -DAR=... -DNM=... -DOBJCOPY=...
#       -P CopyMsDemangle.cmake   (run in the folder that receives the objects)
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" OBJECTS "${OBJECTS}")
execute_process(COMMAND ${AR} x ${LIBRARY} ${OBJECTS} COMMAND_ERROR_IS_FATAL ANY)
set(renames "malloc lintwell_ms_malloc\nrealloc lintwell_ms_realloc\n")
set(seen "")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE symbols
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ [WV] ([^ ]+)$" AND NOT CMAKE_MATCH_1 IN_LIST seen)
      list(APPEND seen ${CMAKE_MATCH_1})
      string(APPEND renames "${CMAKE_MATCH_1} lintwell_ms_${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
endforeach()
file(WRITE renames.txt "${renames}")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${OBJCOPY} --redefine-syms=renames.txt ${object}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${AR} qc ${ARCHIVE} ${OBJECTS} COMMAND_ERROR_IS_FATAL ANY)
