# Where a program finds the video module: the intro's launcher, copied out of the build tree
# into a prefix laid out as the install lays it out, records a video with the module in
# <prefix>/<module folder>, and without it says what --video needs and records nothing.
#
# -D INTRO=the intro's launcher -D MODULE=the module -D BINDIR=bin, relative to the prefix
# -D MODULE_FOLDER=the module's folder, relative to the prefix
cmake_policy(VERSION 3.25)
if(DEFINED ENV{TMPDIR})
  set(outside "$ENV{TMPDIR}")
else()
  set(outside /tmp)
endif()
string(RANDOM LENGTH 8 tag)
set(prefix ${outside}/video-module-place-${tag})
file(MAKE_DIRECTORY ${prefix}/${BINDIR})
file(COPY ${INTRO} DESTINATION ${prefix}/${BINDIR})
get_filename_component(program_name ${INTRO} NAME)
set(program ${prefix}/${BINDIR}/${program_name})

function(record video)
  execute_process(COMMAND ${program} --display none --fast --keys 0.5 --video ${video}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  set(status "${status}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

record(${prefix}/without.mkv)
if(NOT status EQUAL 1 OR NOT errors MATCHES "--video needs the video module video_encoder.so"
   OR NOT errors MATCHES "${MODULE_FOLDER}/video_encoder.so" OR EXISTS ${prefix}/without.mkv)
  file(REMOVE_RECURSE ${prefix})
  message(FATAL_ERROR "without the module: status ${status}, \"${errors}\"")
endif()

file(MAKE_DIRECTORY ${prefix}/${MODULE_FOLDER})
file(COPY ${MODULE} DESTINATION ${prefix}/${MODULE_FOLDER})
record(${prefix}/with.mkv)
file(SIZE ${prefix}/with.mkv size)
file(REMOVE_RECURSE ${prefix})
if(NOT status EQUAL 0 OR size LESS 100000)
  message(FATAL_ERROR "with the module in ${MODULE_FOLDER}: status ${status}, \"${errors}\"")
endif()
