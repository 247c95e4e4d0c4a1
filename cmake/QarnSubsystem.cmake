# One static library per subsystem folder, linked in dependency order.
#
#   qarn_add_subsystem(<name> [DEPS <subsystem>...] [LIBS <target>...] [EXCLUDE <regex>...]
#                      [INCLUDE_ROOT <dir>])
#
# Called from the CMakeLists.txt of a subsystem folder, for example client/lobby/CMakeLists.txt:
#
#   qarn_add_subsystem(client_lobby DEPS client_network_api client_ui)
#
# makes the static library qarn_client_lobby from every .cpp/.c file of the folder and of its
# subfolders that have no CMakeLists.txt of their own (a subfolder with one is a subsystem of its
# own). DEPS names the subsystems it builds on (without the qarn_ prefix), LIBS outside libraries
# (imported targets); both are public, so users of the library get them too. A new folder needs
# only that file and an add_subdirectory() line in its parent's CMakeLists.txt, placed after the
# folders it depends on.
#
# Headers are included as from the top folder ("base/CCRef.h" in engine/, "assets/AssetStorage.h"
# in client/; INCLUDE_ROOT names another folder, such as the subsystem's own for bare names), but
# never through the top folder itself: each library publishes an include view, a
# folder in the build tree holding links to its own headers only. Code therefore sees the headers
# of its own folder and of what it depends on, and an include against the dependency order fails
# to compile ("No such file or directory"). Relative includes that climb out of a folder ("../")
# are refused at configure time, so nothing reaches around a view.
set(QARN_VIEW_ROOT ${PROJECT_BINARY_DIR}/include-views)

# The top folder (engine, client, server, tools) that includes are written from, for a folder.
function(_qarn_include_root dir out_root out_rel)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(${out_root} ${PROJECT_SOURCE_DIR}/${top} PARENT_SCOPE)
  file(RELATIVE_PATH inner ${PROJECT_SOURCE_DIR}/${top} ${dir})
  set(${out_rel} "${inner}" PARENT_SCOPE)
endfunction()

# The files of a folder matching globs, without those under subfolders that are subsystems.
function(_qarn_own_files dir out)
  set(globs)
  foreach(pattern IN LISTS ARGN)
    list(APPEND globs ${dir}/${pattern})
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(marker IN LISTS nested)
    get_filename_component(subdir ${marker} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${subdir}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links a subsystem's headers into its include view (rebuilt at every configure).
function(_qarn_make_view name dir root)
  if(NOT root)
    _qarn_include_root(${dir} root rel)
  endif()
  set(view ${QARN_VIEW_ROOT}/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  _qarn_own_files(${dir} headers *.h *.hpp *.inl *.inc)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH inside ${root} ${header})
    get_filename_component(parent ${view}/${inside} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${header} ${view}/${inside} SYMBOLIC)
  endforeach()
  set(QARN_LAST_VIEW ${view} PARENT_SCOPE)
endfunction()

# Refuses quoted includes that climb out of their folder.
function(_qarn_check_includes)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(climbing)
      list(GET climbing 0 first)
      message(FATAL_ERROR "${file}: ${first}\nInclude headers of another folder from the top folder "
                          "(\"assets/AssetStorage.h\"), so the dependency order applies to them.")
    endif()
  endforeach()
endfunction()

function(qarn_add_subsystem name)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "DEPS;LIBS;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  _qarn_own_files(${dir} sources *.cpp *.c)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  _qarn_own_files(${dir} headers *.h *.hpp *.inl *.inc)
  _qarn_check_includes(${sources} ${headers})
  if(ARG_INCLUDE_ROOT)
    get_filename_component(ARG_INCLUDE_ROOT ${ARG_INCLUDE_ROOT} ABSOLUTE BASE_DIR ${dir})
  endif()
  _qarn_make_view(qarn_${name} ${dir} "${ARG_INCLUDE_ROOT}")

  set(target qarn_${name})
  set(deps)
  foreach(dep IN LISTS ARG_DEPS)
    list(APPEND deps qarn_${dep})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${QARN_LAST_VIEW})
    target_link_libraries(${target} PUBLIC ${deps} ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${QARN_LAST_VIEW})
    target_link_libraries(${target} INTERFACE ${deps} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QARN_SUBSYSTEMS ${target})
  set_property(GLOBAL APPEND PROPERTY QARN_SUBSYSTEM_SOURCES ${sources})
endfunction()

# qarn_check_subsystems(<dir> [EXCLUDE <regex>...]): stops the configure step when a source file
# under <dir> belongs to no subsystem, for example a new folder without its CMakeLists.txt.
function(qarn_check_subsystems dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER all EXCLUDE REGEX "${pattern}")
  endforeach()
  get_property(owned GLOBAL PROPERTY QARN_SUBSYSTEM_SOURCES)
  list(REMOVE_ITEM all ${owned})
  if(all)
    list(GET all 0 first)
    get_filename_component(folder ${first} DIRECTORY)
    message(FATAL_ERROR "${folder} has sources that no library builds: give the folder a CMakeLists.txt "
                        "with qarn_add_subsystem(<name> DEPS ...) and list it in its parent (see README, Layering).")
  endif()
endfunction()
