# Runs one driver script headless in an empty data folder.
# A first line "# args: ..." gives the script extra arguments. A line "# server: standin [OPTIONS]"
# runs the game against the app-server stand-in on a free loopback port (with those options);
# every other script gets a loopback address where nothing listens, so no run reaches the
# production host.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(extra "")
if(first MATCHES "^# args: (.*)$")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
file(STRINGS ${SCRIPT} server_line REGEX "^# server: standin")
# -DSTANDIN=OPTIONS runs any script against the stand-in with those options.
if(DEFINED STANDIN)
  set(server_line "# server: standin ${STANDIN}")
endif()
set(game ${MIRTE} --headless --data-dir ${WORK}/data --script ${SCRIPT} ${extra} --state ${WORK}/state.json)
if(server_line)
  string(REGEX REPLACE "^# server: standin ?" "" server_opts "${server_line}")
  separate_arguments(server_opts UNIX_COMMAND "${server_opts}")
  set(command ${SERVER} --port 0 --data ${WORK}/server ${server_opts} --exec ${game} --server {server})
else()
  set(command ${game} --server http://127.0.0.1:1/)
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed with ${rc}")
endif()
