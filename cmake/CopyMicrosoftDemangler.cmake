# Copies LLVM's Microsoft demangler objects out of its library with their allocations counted:
# malloc and realloc become the counting functions of names/microsoft/BoundedDemangler.cpp
# (and strncmp the short-prefix compare there, which its many prefix tests run faster on), and
# every inline function the objects define for themselves (the output buffer's appends, which
# grow it with realloc, and the nodes' inline members) gets a name of their own, so that the
# linker cannot pick another object's copy of it that calls the system's realloc.
# cmake -DLIBRARY=... -DOBJECTS=a.o,b.o -DARCHIVE=... -DAR=... -DNM=... -DOBJCOPY=...
#       -P CopyMicrosoftDemangler.cmake
# The objects are extracted into the archive's folder, made here if it is missing (a build tool
# that runs a step inside its output folder would have to make that folder first: not every one does).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" OBJECTS "${OBJECTS}")
get_filename_component(folder "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND ${AR} x ${LIBRARY} ${OBJECTS} WORKING_DIRECTORY "${folder}"
                COMMAND_ERROR_IS_FATAL ANY)
set(renames "malloc lintwell_microsoft_malloc\nrealloc lintwell_microsoft_realloc\nstrncmp lintwell_microsoft_strncmp\n")
set(seen "")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE symbols
                  WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ [WV] ([^ ]+)$" AND NOT CMAKE_MATCH_1 IN_LIST seen)
      list(APPEND seen ${CMAKE_MATCH_1})
      string(APPEND renames "${CMAKE_MATCH_1} lintwell_microsoft_${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
endforeach()
file(WRITE "${folder}/renames.txt" "${renames}")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${OBJCOPY} --redefine-syms=renames.txt ${object}
                  WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${AR} qc ${ARCHIVE} ${OBJECTS} WORKING_DIRECTORY "${folder}"
                COMMAND_ERROR_IS_FATAL ANY)
