# Records the autopilot's run of one level, plays the replay back from its
# file, and fails unless the final state digests of the two runs are equal.
#   cmake -DGAME=busgame -DOUT=folder -DLEVEL=bus-3|free-1 -P replay_level.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{XDG_DATA_HOME} ${OUT}/data)
if(LEVEL MATCHES "^free-([0-9]+)$")
  set(start --free-level ${CMAKE_MATCH_1})
elseif(LEVEL MATCHES "^bus-([0-9]+)$")
  set(start --level ${CMAKE_MATCH_1})
else()
  message(FATAL_ERROR "no level \"${LEVEL}\" (bus-N or free-N)")
endif()
set(file ${OUT}/${LEVEL}.replay)
execute_process(COMMAND ${GAME} --headless --autoplay ${start} --record ${file}
                OUTPUT_VARIABLE recorded ERROR_VARIABLE recordErrors RESULT_VARIABLE recordStatus)
string(REGEX MATCH "final state hash ([0-9a-f]+)" found "${recorded}")
set(want ${CMAKE_MATCH_1})
execute_process(COMMAND ${GAME} --headless --replay ${file}
                OUTPUT_VARIABLE replayed ERROR_VARIABLE replayErrors RESULT_VARIABLE replayStatus)
string(REGEX MATCH "final state hash ([0-9a-f]+)" found "${replayed}")
set(got ${CMAKE_MATCH_1})
# The recording run may end failed (exit 1); it must have ended and printed its digest.
if(recordStatus GREATER 1 OR NOT replayStatus EQUAL 0 OR want STREQUAL "" OR NOT want STREQUAL got)
  message("${recorded}${recordErrors}${replayed}${replayErrors}")
  message(FATAL_ERROR "${LEVEL}: recorded ${want} (exit ${recordStatus}), replayed ${got} (exit ${replayStatus})")
endif()
message("${LEVEL}: ${got}")
