# add_song_module(<target-name> SOURCE <file.song> OUTPUT <file.bin>)
#
# Compiles a song source into a module with songc at build time. A relative SOURCE is taken
# from the calling folder's source directory, a relative OUTPUT from its binary directory.
# The module is rebuilt whenever the source or songc changes; <target-name> is a custom
# target that other targets can depend on (for example through embed_binary's DEPENDS).
# A source with errors fails the build and leaves no module behind.
function(add_song_module target)
  cmake_parse_arguments(ASM "" "SOURCE;OUTPUT" "" ${ARGN})
  if(NOT ASM_SOURCE OR NOT ASM_OUTPUT)
    message(FATAL_ERROR "add_song_module(${target}): SOURCE and OUTPUT are both required")
  endif()
  if(ASM_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_song_module(${target}): unknown arguments ${ASM_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(source ${ASM_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ASM_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND $<TARGET_FILE:songc> ${source} -o ${output}
    DEPENDS songc ${source}
    COMMENT "Compiling song ${ASM_SOURCE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
