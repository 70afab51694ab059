# Records the autopilot's run of each level given, plays every replay back
# from its file, and fails unless each final state digest equals the one the
# recording run printed.
#   cmake -DGAME=busgame -DOUT=folder -DLEVELS="1;2;free-1" -P replay_levels.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{XDG_DATA_HOME} ${OUT}/data)
set(failed "")
foreach(level ${LEVELS})
  if(level MATCHES "^free-([0-9]+)$")
    set(start --free-level ${CMAKE_MATCH_1})
  else()
    set(start --level ${level})
  endif()
  set(file ${OUT}/${level}.replay)
  execute_process(COMMAND ${GAME} --headless --autoplay ${start} --record ${file}
                  OUTPUT_VARIABLE recorded ERROR_VARIABLE recordErrors RESULT_VARIABLE recordStatus)
  string(REGEX MATCH "final state hash ([0-9a-f]+)" found "${recorded}")
  set(want ${CMAKE_MATCH_1})
  execute_process(COMMAND ${GAME} --headless --replay ${file}
                  OUTPUT_VARIABLE replayed ERROR_VARIABLE replayErrors RESULT_VARIABLE replayStatus)
  string(REGEX MATCH "final state hash ([0-9a-f]+)" found "${replayed}")
  set(got ${CMAKE_MATCH_1})
  if(recordStatus GREATER 1 OR NOT replayStatus EQUAL 0 OR want STREQUAL "" OR NOT want STREQUAL got)
    message("${level}: recorded ${want} (exit ${recordStatus}), replayed ${got} (exit ${replayStatus})")
    message("${recorded}${recordErrors}${replayed}${replayErrors}")
    list(APPEND failed ${level})
  else()
    message("${level}: ${got}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "replays that did not reproduce their run: ${failed}")
endif()
