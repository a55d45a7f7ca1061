# Run by the build for each core folder (see ridewright_core_folder in the
# top CMakeLists.txt): refuses an include of a folder the folder's library
# does not link, and, outside platform/, any Qt or POSIX header, so that such
# an include fails the build where it is written rather than somewhere later.
#
# Variables: FOLDER (the folder's name), USES (the folders it may include,
# separated by ";" or ","), SOURCE_DIR (the project's root), STAMP (written
# when every file passes).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" uses "${USES}")
set(allowed "${USES}")
if(NOT allowed)
  set(allowed "no other core folder")
endif()
set(core platform design track rules transforms preview report session plan)
file(GLOB files "${SOURCE_DIR}/${FOLDER}/*.h" "${SOURCE_DIR}/${FOLDER}/*.cpp")
set(problems "")
foreach(file ${files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
      set(used "${CMAKE_MATCH_1}")
      if(used IN_LIST core AND NOT used STREQUAL FOLDER AND NOT used IN_LIST uses)
        string(APPEND problems "  ${shown}: ${line}: ${FOLDER}/ may include only ${allowed}\n")
      endif()
    elseif(NOT FOLDER STREQUAL "platform"
           AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|unistd\\.h|fcntl\\.h|dirent\\.h|pthread\\.h|signal\\.h|sys/[^>]*|windows\\.h)>")
      string(APPEND problems "  ${shown}: ${line}: only platform/ may use the system's own calls, and no core folder Qt\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Includes across the core's floors:\n${problems}")
endif()
file(WRITE "${STAMP}" "")
