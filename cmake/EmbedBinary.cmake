# embed_binary(<target> INPUT <file> SYMBOL <name> NAMESPACE <ns> [DEPENDS <target>...])
#
# Turns a binary file made at build time (a compiled song, a picture, a font) into a C++
# source that defines `inline constexpr std::uint8_t <ns>::<name>[N]` in a generated header
# <name>.h, and adds that header's folder to <target>'s include path. The array is
# constexpr, so freestanding code can hold it in its program image.
set(EMBED_BINARY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_binary_script.cmake)

function(embed_binary target)
  cmake_parse_arguments(EB "" "INPUT;SYMBOL;NAMESPACE" "DEPENDS" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(header ${out_dir}/${EB_SYMBOL}.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EB_INPUT} -DOUTPUT=${header} -DSYMBOL=${EB_SYMBOL}
            -DNAMESPACE=${EB_NAMESPACE} -P ${EMBED_BINARY_SCRIPT}
    DEPENDS ${EB_INPUT} ${EMBED_BINARY_SCRIPT} ${EB_DEPENDS}
    COMMENT "Embedding ${EB_INPUT} as ${EB_NAMESPACE}::${EB_SYMBOL}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
