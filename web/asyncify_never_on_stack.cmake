# The functions ASYNCIFY leaves uninstrumented (asyncify_never_on_stack.txt, where each group
# says why it is never on the stack when a run gives the thread back), as the one-name-a-line
# lists emscripten reads: the machine's part, and the page's (the machine's and its own).
set(never_on_stack_source ${CMAKE_CURRENT_LIST_DIR}/asyncify_never_on_stack.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${never_on_stack_source})

file(STRINGS ${never_on_stack_source} never_on_stack_lines)
set(never_on_stack_part machine)
set(never_on_stack_machine "")
set(never_on_stack_page "")
foreach(line IN LISTS never_on_stack_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "# -- page")
    set(never_on_stack_part page)
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    list(APPEND never_on_stack_${never_on_stack_part} "${line}")
  endif()
endforeach()
list(PREPEND never_on_stack_page ${never_on_stack_machine})

foreach(part machine page)
  list(JOIN never_on_stack_${part} "\n" names)
  # Written only when changed, so that a new configure does not relink.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/asyncify/never_on_stack_${part}.txt
       CONTENT "${names}\n" @ONLY)
endforeach()

# Links `target` with ASYNCIFY and leaves the functions of the list `part` (machine or page)
# uninstrumented.
function(link_with_asyncify target part)
  set(list_file ${CMAKE_BINARY_DIR}/asyncify/never_on_stack_${part}.txt)
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                      "-sASYNCIFY_REMOVE=@${list_file}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file})
endfunction()
