# qv_embed_resources(TARGET FOLDER)
# Compiles every file FOLDER/<TYPE>/<NAME>[.ext] into a generated source of TARGET that holds
# the resource table and resources::RegisterProgramResources() (tools/resgen does the work;
# the layout is described in resources/README.md). Adding or removing a file re-runs CMake.
function(qv_embed_resources target folder)
  file(GLOB inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*/*)
  list(FILTER inputs EXCLUDE REGEX "^${folder}/help/")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/ResourceTable.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND resgen ${folder} ${output}
    DEPENDS resgen ${inputs}
    COMMENT "Compiling the resource table"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# qv_link_program_resources(TARGET): links the resource table into TARGET when it exists.
function(qv_link_program_resources target)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE resources)
  endif()
endfunction()

# qv_command_ids(TARGET FOLDER NAMES): an interface library TARGET whose users include
# "resources/CommandIds.h", the command identifiers tools/resgen generates from the command
# tables of FOLDER and the names file NAMES.
function(qv_command_ids target folder names)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/include)
  set(output ${dir}/resources/CommandIds.h)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/resources
    COMMAND resgen --command-ids ${folder} ${names} ${output}
    DEPENDS resgen ${names} ${folder}/COMMANDHINTS/MENUCOMMANDS.keys ${folder}/COMMANDHINTS/COMMANDHINTS.keys
    COMMENT "Generating the command identifiers"
    VERBATIM)
  add_custom_target(${target}_header DEPENDS ${output})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${dir})
  add_dependencies(${target} ${target}_header)
endfunction()
