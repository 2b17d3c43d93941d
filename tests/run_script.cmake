# Runs one driver script headless in an empty data folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(COMMAND ${MIRTE} --headless --data-dir ${WORK}/data --script ${SCRIPT}
                        --state ${WORK}/state.json
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed with ${rc}")
endif()
