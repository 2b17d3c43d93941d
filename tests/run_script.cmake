# Runs one driver script headless in an empty data folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
# A first line "# args: ..." gives the script extra arguments.
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(extra "")
if(first MATCHES "^# args: (.*)$")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${MIRTE} --headless --data-dir ${WORK}/data --script ${SCRIPT} ${extra}
                        --state ${WORK}/state.json
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed with ${rc}")
endif()
