# qarn_glob_sources(VAR DIR [EXCLUDE regex...]): the .cpp files under DIR, re-globbed at build time
# so a new file needs no edit of any CMakeLists.
function(qarn_glob_sources var dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${pattern}")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
