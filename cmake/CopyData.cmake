# Copies the files of SRC into DST, each only when it differs from the copy
# there: a build never rewrites (and so never briefly empties) a data file a
# running program or test is reading.
# Usage: cmake -DSRC=<folder> -DDST=<folder> -P CopyData.cmake
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
  get_filename_component(folder "${DST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SRC}/${f}" "${DST}/${f}" ONLY_IF_DIFFERENT)
endforeach()
