# Script mode: installs the rock with `luarocks make` into a scratch tree, as a
# user does from the project's folder, and runs scripts under the stock
# interpreters with nothing but what `luarocks path` sets; then removes the
# rock again.
#   SOURCE       the project's folder       WORK      a scratch folder of this test
#   ROCKSPEC     the rockspec's file name   LUAROCKS  the luarocks program
#   INTERPRETERS the Lua programs, separated by |
#   LIBRARIES    the files the tree's library folder must hold, separated by |
#   CHECK_TREE   loaded_from_tree.lua       EXAMPLE_CHECK  the example's script test
#   EXAMPLES     the examples folder
string(REPLACE "|" ";" interpreters "${INTERPRETERS}")
string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(source ${WORK}/source)
set(tree ${WORK}/tree)
set(library_folder ${tree}/lib/lua/5.1)

# luarocks builds in the folder it runs in (build.luarocks/): a copy of what
# the rock's build reads, so that this test leaves the project's folder as it
# was and runs beside other builds of it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${source})
foreach(entry IN ITEMS CMakeLists.txt ${ROCKSPEC} cmake ImageEngine imaging engine plugin)
  file(COPY ${SOURCE}/${entry} DESTINATION ${source})
endforeach()
# A configuration of this test's own instead of the user's: the scratch tree
# alone and no rock servers, so that nothing is fetched.
file(WRITE ${WORK}/config.lua
  "rocks_trees = { [[${tree}]] }\nrocks_servers = {}\nlocal_cache = [[${WORK}/cache]]\n")
set(ENV{LUAROCKS_CONFIG} ${WORK}/config.lua)
unset(ENV{LUA_PATH})
unset(ENV{LUA_CPATH})
unset(ENV{LD_LIBRARY_PATH})
set(luarocks ${LUAROCKS} --lua-version 5.1)
execute_process(COMMAND ${luarocks} make --tree ${tree} ${ROCKSPEC}
  WORKING_DIRECTORY ${source} COMMAND_ERROR_IS_FATAL ANY)

# The tree's library folder holds the module, the plug-in and their libraries,
# nothing else; nothing is installed beside it.
function(check_tree_holds)
  file(GLOB installed RELATIVE ${library_folder} ${library_folder}/*)
  file(GLOB_RECURSE elsewhere RELATIVE ${tree} ${tree}/bin/* ${tree}/share/*)
  list(SORT installed)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${installed}" STREQUAL "${expected}" OR elsewhere)
    message(FATAL_ERROR "the tree holds {${installed}} in lib/lua/5.1 and {${elsewhere}} "
      "elsewhere; expected {${expected}} and nothing else")
  endif()
endfunction()
check_tree_holds(${libraries})

# Each interpreter with the variables of `luarocks path` alone: the module
# and the plug-in come from the tree, and the example writes what it should.
file(REAL_PATH ${library_folder} mapped_folder)
foreach(interpreter IN LISTS interpreters)
  get_filename_component(name ${interpreter} NAME)
  set(output ${WORK}/example-${name})
  file(MAKE_DIRECTORY ${output})
  foreach(script_and_arguments IN ITEMS
      "${CHECK_TREE}|${mapped_folder}|${LIBRARIES}" "${EXAMPLE_CHECK}|${EXAMPLES}|${output}")
    string(REPLACE "|" ";" script_and_arguments "${script_and_arguments}")
    execute_process(
      COMMAND sh -c "eval \"$(\"$0\" --lua-version 5.1 path --tree \"$1\")\" && shift && exec \"$@\""
        ${LUAROCKS} ${tree} ${interpreter} ${script_and_arguments}
      WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()

# Removing the rock takes every file it installed.
execute_process(COMMAND ${luarocks} remove --tree ${tree} rav_transform COMMAND_ERROR_IS_FATAL ANY)
check_tree_holds()
