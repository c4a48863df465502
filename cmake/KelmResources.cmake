# kelm_add_resources(target description): compiles the resource description with kelm-rc and
# appends the archive to the target's executable after every link. A change to the
# description or to any file it names rebuilds the archive and relinks the target.
function(kelm_add_resources target description)
  get_filename_component(description ${description} ABSOLUTE)
  set(archive ${CMAKE_CURRENT_BINARY_DIR}/${target}.rsrc)
  add_custom_command(OUTPUT ${archive}
    COMMAND kelm-rc -o ${archive} -d ${archive}.d ${description}
    DEPENDS kelm-rc ${description}
    DEPFILE ${archive}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${archive})
  add_dependencies(${target} ${target}_resources)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${archive})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND kelm-rc --attach $<TARGET_FILE:${target}> ${archive}
    COMMENT "Attaching the resources to ${target}"
    VERBATIM)
endfunction()
