# What a test that runs the real game costs, in one place: its time limit
# worked out from the game time it plays, and the cores it takes, so that
# ctest never runs more games than the machine has cores.
#
# Every game run of the tests steps 1/60 s a frame (--fixed-step or headless),
# so its work is set by the game seconds it plays, not by the wall clock. The
# costs below are a sanitizer build's on one core of the build machine, with
# llvmpipe drawing on the game's own thread; the limit allows five times as
# much, for a slower machine or a busy one, and never less than a minute.

# Hundredths of a second of one core: to start the game and load its first
# scene; for one game second drawn at 1280x720 at Low, and at Medium or High,
# which draw the sun's shadow map too (level 1: 4.4 s and 5.4 s a second);
# for one game second headless.
set(BUSGAME_START_COST 400)
set(BUSGAME_DRAWN_SECOND_COST 120)
set(BUSGAME_SHADOWED_SECOND_COST 550)
set(BUSGAME_HEADLESS_SECOND_COST 2)
set(BUSGAME_TIMEOUT_FACTOR 5)
set(BUSGAME_MIN_TIMEOUT 60)

# busgame_game_test(NAME name LABEL label RUNS n [DRAWN_SECONDS s] [SHADOWED_SECONDS s]
#                   [HEADLESS_SECONDS s] [ENVIRONMENT var=value...] COMMAND ...)
# A CTest test whose command starts the game RUNS times, drawing DRAWN_SECONDS
# at Low and SHADOWED_SECONDS at Medium or High, and playing HEADLESS_SECONDS
# of game time in all (whole seconds). It takes one core: a drawn run keeps
# llvmpipe on the game's thread (LP_NUM_THREADS=0). Its limit is also in
# BUSGAME_RUN_TIMEOUT, for the scripts that start the runs.
# COMMAND is a list: a shell command with a ";" in it goes in a script file.
function(busgame_game_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;RUNS;DRAWN_SECONDS;SHADOWED_SECONDS;HEADLESS_SECONDS"
                        "COMMAND;ENVIRONMENT" ${ARGN})
  foreach(part DRAWN_SECONDS SHADOWED_SECONDS HEADLESS_SECONDS)
    if(NOT DEFINED ARG_${part})
      set(ARG_${part} 0)
    endif()
  endforeach()
  math(EXPR timeout "(${ARG_RUNS} * ${BUSGAME_START_COST} + ${ARG_DRAWN_SECONDS} * ${BUSGAME_DRAWN_SECOND_COST}
                      + ${ARG_SHADOWED_SECONDS} * ${BUSGAME_SHADOWED_SECOND_COST}
                      + ${ARG_HEADLESS_SECONDS} * ${BUSGAME_HEADLESS_SECOND_COST}) * ${BUSGAME_TIMEOUT_FACTOR} / 100")
  if(timeout LESS BUSGAME_MIN_TIMEOUT)
    set(timeout ${BUSGAME_MIN_TIMEOUT})
  endif()
  set(environment LP_NUM_THREADS=0 BUSGAME_RUN_TIMEOUT=${timeout} TEST_TMPDIR=${BUSGAME_TEST_TMPDIR} ${ARG_ENVIRONMENT})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} PROCESSORS 1
    ENVIRONMENT "${environment}")
endfunction()
