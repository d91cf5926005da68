# Runs clang-format in dry-run mode over the project's C++ sources; any file it would change
# fails the check, with clang-format's own message naming the line.
set(folders app bench intro pc platform player tests tools ym3812)
set(files)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found ${SOURCE_ROOT}/${folder}/*.cpp ${SOURCE_ROOT}/${folder}/*.h)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${SOURCE_ROOT}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "files that clang-format would change:\n${err}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep the house format")
