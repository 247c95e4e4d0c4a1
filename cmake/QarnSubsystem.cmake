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

# Every target a list of targets links, directly or through others (made before it).
function(_qarn_link_closure out)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Headers that every file of a library parses, precompiled once per library where its files are
# compiled in QARN_PCH_MIN_BATCHES unity batches or more. Fewer batches parse them about as often
# as a precompiled header would be made; with one object per file (QARN_UNITY off) each object is
# cached apart and shared with other clones (base_dir), which a precompiled header's absolute paths
# would defeat. The standard library's heavy headers for every library; the engine's scene graph for
# the client's libraries above it; RapidJSON and Boost.Beast for those that use them.
function(_qarn_precompile_headers target sources deps libs)
  if(NOT QARN_PCH OR NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  list(LENGTH sources count)
  set(batch ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(NOT batch OR batch LESS_EQUAL 0)
    set(batch ${count})
  endif()
  math(EXPR batches "(${count} + ${batch} - 1) / ${batch}")
  if(batches LESS QARN_PCH_MIN_BATCHES)
    return()
  endif()
  set(headers <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector>)
  _qarn_link_closure(closure ${deps} ${libs})
  if(target MATCHES "^qarn_client_" AND qarn_engine_2d IN_LIST closure)
    list(APPEND headers [["2d/CCNode.h"]] [["2d/CCSprite.h"]] [["2d/CCLabel.h"]] [["base/CCDirector.h"]])
  endif()
  if(qarn_rapidjson IN_LIST closure)
    list(APPEND headers <rapidjson/document.h>)
  endif()
  if(qarn_beast IN_LIST libs)
    list(APPEND headers <boost/beast/core.hpp> <boost/beast/http.hpp>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(QARN_PCH_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${QARN_PCH_LAUNCHER}")
  endif()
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
    add_library(${target} ${QARN_LIBRARY_TYPE} ${sources})
    target_include_directories(${target} PUBLIC ${QARN_LAST_VIEW})
    target_link_libraries(${target} PUBLIC ${deps} ${ARG_LIBS})
    _qarn_precompile_headers(${target} "${sources}" "${deps}" "${ARG_LIBS}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${QARN_LAST_VIEW})
    target_link_libraries(${target} INTERFACE ${deps} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QARN_SUBSYSTEMS ${target})
  set_property(GLOBAL PROPERTY QARN_SUBSYSTEM_DIR_${target} ${dir})
  _qarn_layer_folder(${target} rel feature)
  if(feature)
    set_property(GLOBAL APPEND PROPERTY QARN_FEATURES ${target})
  endif()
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

# --- Layers ---
# The order in which the subsystems are made is their layer order: the engine's folders, the
# client's (QARN_CLIENT_FOLDERS, then every features/<name>, then the app), the stand-in, the tools.
# When the top folder has been read, the configure step stops on
#   - a library that links one made after it (naming both), but for a feature linking another
#     feature: features are made in name order and may build on any lower one;
#   - a library below the features (scenes, lobby, battle, ...) that links a feature;
#   - a cycle among the features;
#   - a folder nested under a library that stands above it with another library in between (the
#     parent may only be the sum of its own subfolders, listed right after them, as client/lobby);
#   - a feature folder not named in lowercase words joined by hyphens, or without its one
#     Register<Name>.cpp named after it.
# It writes the order, library and folder a line each, to qarn-layers.txt in the build folder.

# A folder's path below the project, and whether it is a feature (<top>/features/<name>).
function(_qarn_layer_folder target out_rel out_feature)
  get_property(dir GLOBAL PROPERTY QARN_SUBSYSTEM_DIR_${target})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out_rel} ${rel} PARENT_SCOPE)
  if(rel MATCHES "^[^/]+/features/[^/]+$")
    set(${out_feature} TRUE PARENT_SCOPE)
  else()
    set(${out_feature} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The subsystems a target builds on, publicly or not. A link-time-only item ($<LINK_ONLY:...>, as
# engine/base's to the director in 2d/) gives no headers and is not a layer edge; a private
# dependency is in LINK_LIBRARIES as well, and counts there.
function(_qarn_linked_subsystems target out)
  get_property(subsystems GLOBAL PROPERTY QARN_SUBSYSTEMS)
  get_target_property(type ${target} TYPE)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    if(type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES")
      continue()
    endif()
    get_target_property(items ${target} ${property})
    if(items)
      foreach(item IN LISTS items)
        if(item IN_LIST subsystems AND NOT item STREQUAL target)
          list(APPEND links ${item})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# Depth-first walk of the features' links; appends a cycle, as "a -> b -> a", to _QARN_CYCLES.
function(_qarn_walk_features node path)
  get_property(state GLOBAL PROPERTY _QARN_WALK_${node})
  if(state STREQUAL "done")
    return()
  endif()
  if(state STREQUAL "open")
    list(FIND path ${node} start)
    list(SUBLIST path ${start} -1 loop)
    list(APPEND loop ${node})
    list(JOIN loop " -> " text)
    set_property(GLOBAL APPEND PROPERTY _QARN_CYCLES "${text}")
    return()
  endif()
  set_property(GLOBAL PROPERTY _QARN_WALK_${node} open)
  list(APPEND path ${node})
  get_property(next GLOBAL PROPERTY _QARN_FEATURE_LINKS_${node})
  foreach(other IN LISTS next)
    _qarn_walk_features(${other} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY _QARN_WALK_${node} done)
endfunction()

# Register<Name>.cpp for features/<name>, a folder named in lowercase words joined by hyphens:
# duck-incubator -> RegisterDuckIncubator.cpp. Empty for a folder named otherwise.
function(_qarn_registration_file feature_dir out)
  get_filename_component(name ${feature_dir} NAME)
  if(NOT name MATCHES "^[a-z0-9]+(-[a-z0-9]+)*$")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "-" ";" words "${name}")
  set(camel "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND camel "${first}${rest}")
  endforeach()
  set(${out} Register${camel}.cpp PARENT_SCOPE)
endfunction()

function(qarn_check_layers)
  get_property(subsystems GLOBAL PROPERTY QARN_SUBSYSTEMS)
  set(errors)
  set(features)
  set(position 0)
  set(table "")
  foreach(target IN LISTS subsystems)
    _qarn_layer_folder(${target} rel feature)
    set(pos_${target} ${position})
    set(rel_${target} ${rel})
    set(feature_${target} ${feature})
    if(feature)
      list(APPEND features ${target})
    endif()
    string(APPEND table "${position}\t${target}\t${rel}\n")
    math(EXPR position "${position} + 1")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/qarn-layers.txt "${table}")

  foreach(target IN LISTS subsystems)
    _qarn_linked_subsystems(${target} links)
    foreach(dep IN LISTS links)
      set(names "${target} (${rel_${target}}) links ${dep} (${rel_${dep}})")
      if(feature_${dep} AND feature_${target})
        set_property(GLOBAL APPEND PROPERTY _QARN_FEATURE_LINKS_${target} ${dep})
      elseif(feature_${dep} AND pos_${dep} GREATER pos_${target})
        string(CONCAT line "${names}, a feature: the layers below the features (scenes, lobby, battle, ...) "
                           "never link one; they reach it through what its Register<Name>.cpp installs.")
        list(APPEND errors "${line}")
      elseif(pos_${dep} GREATER pos_${target})
        string(CONCAT line "${names}, which is listed after it: a library builds only on the folders "
                           "listed before it (QARN_CLIENT_FOLDERS in client/CMakeLists.txt, engine/CMakeLists.txt).")
        list(APPEND errors "${line}")
      endif()
    endforeach()

    # The nearest folder above this one that is a library.
    set(parent "")
    set(up ${rel_${target}})
    while(up MATCHES "/" AND NOT parent)
      string(REGEX REPLACE "/[^/]*$" "" up "${up}")
      foreach(other IN LISTS subsystems)
        if(rel_${other} STREQUAL up)
          set(parent ${other})
        endif()
      endforeach()
    endwhile()
    if(parent AND pos_${parent} GREATER pos_${target})
      foreach(other IN LISTS subsystems)
        string(FIND "${rel_${other}}" "${rel_${parent}}/" inside)
        if(pos_${other} GREATER pos_${target} AND pos_${other} LESS pos_${parent} AND NOT inside EQUAL 0)
          string(CONCAT line "${rel_${target}} (${target}) sits under ${rel_${parent}} (${parent}), which is listed "
                             "above it, and ${rel_${other}} (${other}) stands between them: move the folder to "
                             "where its layer is, so a folder's parent is never above it.")
          list(APPEND errors "${line}")
          break()
        endif()
      endforeach()
    endif()
  endforeach()

  foreach(feature IN LISTS features)
    _qarn_walk_features(${feature} "")
    get_property(dir GLOBAL PROPERTY QARN_SUBSYSTEM_DIR_${feature})
    _qarn_registration_file(${dir} expected)
    file(GLOB registrations RELATIVE ${dir} ${dir}/Register*.cpp)
    if(NOT expected)
      string(CONCAT line "${rel_${feature}} (${feature}): a feature folder is named in lowercase words joined "
                         "by hyphens (features/duck-incubator)")
      list(APPEND errors "${line}")
    elseif(NOT registrations STREQUAL expected)
      if(NOT registrations)
        set(registrations none)
      endif()
      string(CONCAT line "${rel_${feature}} (${feature}) needs exactly one registration, ${expected} "
                         "(qarn::features::register<Name>()), and has: ${registrations}")
      list(APPEND errors "${line}")
    endif()
  endforeach()
  get_property(cycles GLOBAL PROPERTY _QARN_CYCLES)
  foreach(cycle IN LISTS cycles)
    string(CONCAT line "The features link in a cycle: ${cycle}. A feature builds only on lower features.")
    list(APPEND errors "${line}")
  endforeach()

  if(errors)
    list(JOIN errors "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
endfunction()
# Runs when the top folder has been read, once every library is made.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qarn_check_layers)

# With shared libraries the engine's layers below 2d leave the director's symbols open (see
# engine/base): every program of the build links 2d, which binds them when it loads.
function(qarn_link_scene_graph_everywhere)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE qarn_engine_2d)
      endif()
    endforeach()
  endwhile()
endfunction()
