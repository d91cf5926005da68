# A program loads FFmpeg's libraries only for a run that records a video: runs of the intro and
# of songplay, with and without --video, under the dynamic loader's own account of the files it
# loads (LD_DEBUG=files, on standard error).
#
# -D INTRO=the intro's launcher -D SONGPLAY=songplay -D SONG=a song module -D WORK=a folder
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the command line (a list) and sets `loaded` to the loader's "file=NAME" lines.
function(run_and_list_loaded)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE account)
  if(NOT status EQUAL 0)
    string(REGEX REPLACE "[^\n]*file=[^\n]*\n" "" messages "${account}")
    message(FATAL_ERROR "${ARGN}: exit status ${status}\n${messages}")
  endif()
  string(REGEX MATCHALL "file=[^ \t]+" files "${account}")
  set(loaded "${files}" PARENT_SCOPE)
endfunction()

set(without_video
  "${INTRO}|--version"
  "${INTRO}|--display|none|--fast|--keys|0.5|--wav|${WORK}/intro.wav|--vgm|${WORK}/intro.vgm"
  "${SONGPLAY}|${SONG}|--display|none|--fast|--seconds|1|--wav|${WORK}/song.wav")
set(with_video
  "${INTRO}|--display|none|--fast|--keys|0.5|--video|${WORK}/intro.mkv"
  "${SONGPLAY}|${SONG}|--display|none|--fast|--seconds|1|--video|${WORK}/song.webm")

foreach(kind without_video with_video)
  foreach(run IN LISTS ${kind})
    string(REPLACE "|" ";" command "${run}")
    run_and_list_loaded(${command})
    list(FILTER loaded INCLUDE REGEX "libav(codec|format|util)|libswscale|video_encoder")
    if(kind STREQUAL "without_video" AND loaded)
      message(FATAL_ERROR "${command}: loaded without --video: ${loaded}")
    endif()
    if(kind STREQUAL "with_video")
      foreach(needed libavcodec libavformat video_encoder)
        if(NOT loaded MATCHES "${needed}")
          message(FATAL_ERROR "${command}: did not load ${needed} (the check would see nothing)")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORK})
