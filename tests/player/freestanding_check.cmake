# Compiles every player source as a 16-bit freestanding object for an i386, the way a DOS
# build would, and checks that the player then needs nothing from outside but the platform
# calls: no memcpy, memset, 64-bit division helpers or other library routines.
#
# -D CXX=compiler -D ROOT=repository root -D OUT=scratch directory
file(GLOB sources ${ROOT}/player/*.cpp)
file(MAKE_DIRECTORY ${OUT})
set(objects "")
foreach(source IN LISTS sources)
  get_filename_component(name ${source} NAME_WE)
  set(object ${OUT}/${name}.o)
  execute_process(
    COMMAND ${CXX} -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic
            -fno-pie -nostdlib -Wall -Wextra -Werror -I${ROOT} -c ${source} -o ${object}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}.cpp does not build freestanding for a 16-bit i386:\n${errors}")
  endif()
  execute_process(COMMAND nm -u -C ${object} OUTPUT_VARIABLE undefined)
  string(REGEX REPLACE "[ \t]*U " "" undefined "${undefined}")
  string(REPLACE "\n" ";" undefined "${undefined}")
  foreach(symbol IN LISTS undefined)
    if(symbol AND NOT symbol MATCHES "^(platform|player)::")
      message(FATAL_ERROR "${name}.cpp needs ${symbol}, which is neither a platform call nor the player's own")
    endif()
  endforeach()
  list(APPEND objects ${object})
endforeach()
# All of the player together: only platform calls are left open.
execute_process(COMMAND ld -m elf_i386 -r ${objects} -o ${OUT}/player_all.o RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "linking the player's objects together failed:\n${errors}")
endif()
execute_process(COMMAND nm -u -C ${OUT}/player_all.o OUTPUT_VARIABLE undefined)
string(REGEX REPLACE "[ \t]*U " "" undefined "${undefined}")
string(REPLACE "\n" ";" undefined "${undefined}")
foreach(symbol IN LISTS undefined)
  if(symbol AND NOT symbol MATCHES "^platform::")
    message(FATAL_ERROR "the player needs ${symbol}, which is not a platform call")
  endif()
endforeach()
