# qv_embed_resources(TARGET FOLDER)
# Compiles every file FOLDER/<TYPE>/<NAME>[.ext] into a generated source of TARGET that holds
# the resource table and resources::RegisterProgramResources() (tools/resgen does the work;
# the layout is described in resources/README.md). Adding or removing a file re-runs CMake.
function(qv_embed_resources target folder)
  file(GLOB inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*/*)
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
