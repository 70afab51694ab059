# The web build (scripts/web --build-only) played in headless Chromium: skipped
# when either is missing. Chromium's software renderer draws on threads of its
# own beside the page's: two cores.
add_test(NAME web.browser
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/browser_test.py ${CMAKE_SOURCE_DIR}/build/web
          $<TARGET_FILE:busgame_picture_check> ${CMAKE_BINARY_DIR}/web-test)
set_tests_properties(web.browser PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS 2)

# The saves when two tabs share them and when the browser's storage is missing,
# refused or cleared while the game runs (storage_test.py says what each one does).
foreach(case tabs no-storage blocked cleared)
  add_test(NAME web.storage.${case}
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/storage_test.py ${case} ${CMAKE_SOURCE_DIR}/build/web
            $<TARGET_FILE:busgame_picture_check> ${CMAKE_BINARY_DIR}/web-test-storage-${case})
  set_tests_properties(web.storage.${case} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300 PROCESSORS 2)
endforeach()

# Every scenario script again on the WebAssembly build of the headless runner, under node.
set(node_runner ${CMAKE_SOURCE_DIR}/build/web-build/busgame_node.js)
foreach(scn ${SCENARIOS} ${RUNNER_SCENARIOS})
  get_filename_component(name ${scn} NAME_WE)
  set(assets ${CMAKE_SOURCE_DIR}/assets)
  if(scn IN_LIST RUNNER_SCENARIOS)
    set(assets ${SCENARIO_FIXTURE})
    set(name runner.${name})
  endif()
  set(data ${CMAKE_BINARY_DIR}/web-scenario-data/${name})
  busgame_game_test(NAME web.scenario.${name} LABEL web RUNS 1 HEADLESS_SECONDS 600
    ENVIRONMENT XDG_DATA_HOME=${data}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/node_scenario.sh ${data} ${node_runner} ${assets} ${scn})
  set_tests_properties(web.scenario.${name} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
