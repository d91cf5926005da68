# Compiles each core source with the flags of a 16-bit real-mode build and lists what its
# object needs from outside. Only the core's own namespaces (intro, player) and the platform
# interface may appear: a library call (memcpy, 64-bit division helpers, exception or
# allocation support) means the code leans on something a DOS build does not have.
string(REPLACE "|" ";" core_dirs "${CORE_DIRS}")
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
set(flags -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic
          -fno-pie -nostdlib -Os -Wall -Wextra -Werror)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

set(sources)
foreach(dir IN LISTS core_dirs)
  file(GLOB found ${SOURCE_ROOT}/${dir}/*.cpp)
  list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no core sources found under ${SOURCE_ROOT}")
endif()

set(failures 0)
foreach(source IN LISTS sources)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(dir ${source} DIRECTORY)
  get_filename_component(dir ${dir} NAME)
  set(object ${WORK_DIR}/${dir}_${name}.o)
  execute_process(COMMAND ${COMPILER} ${flags} -c ${source} -o ${object}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${source} does not compile for real mode:\n${err}")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  execute_process(COMMAND nm -u ${object} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
  string(REGEX MATCHALL "[^\n]+" symbols "${undefined}")
  foreach(line IN LISTS symbols)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "^U +" "" symbol "${line}")
    # Mangled names of functions in namespaces platform, player and intro.
    if(NOT symbol MATCHES "^_ZN(K)?(8platform|6player|5intro)")
      message(SEND_ERROR "${source}: needs '${symbol}', which a freestanding DOS build lacks")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} problem(s) in ${count} core sources")
endif()
message(STATUS "${count} core sources compile freestanding for real mode")
