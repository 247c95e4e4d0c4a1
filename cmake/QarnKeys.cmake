# Key material compiled into the client. No key is committed: by default the build generates a
# development key file once in the build tree; a release build names its own with -DQARN_KEY_FILE.
# The client gets the master key as two exclusive-or halves, the package scrambling key and the
# manifest public key through a generated header and source added to qarn_client_assets.

# Run as a script (cmake -DOUT=file -DTOOL=qarn-tools -P QarnKeys.cmake) it makes the key file
# when it is missing.
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${OUT}")
    execute_process(COMMAND "${TOOL}" keygen --out "${OUT}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "qarn-tools keygen failed")
    endif()
  endif()
  return()
endif()

set(QARN_KEY_FILE "" CACHE FILEPATH "Key file (qarn-tools keygen) for a release build; empty generates development keys")

set(_qarn_keys_dir ${PROJECT_BINARY_DIR}/generated/keys)
file(MAKE_DIRECTORY ${_qarn_keys_dir} ${PROJECT_BINARY_DIR}/keys)
if(QARN_KEY_FILE)
  get_filename_component(QARN_KEYS_PATH ${QARN_KEY_FILE} ABSOLUTE)
else()
  set(QARN_KEYS_PATH ${PROJECT_BINARY_DIR}/keys/qarn-dev-keys.json)
  # No DEPENDS: the keys are made once, when the file is missing, never again on a rebuild. A
  # build tree whose rule changed keeps its keys (keygen never overwrites a key file).
  add_custom_command(OUTPUT ${QARN_KEYS_PATH}
    COMMAND ${QARN_TOOLS_ENV} ${CMAKE_COMMAND} -DOUT=${QARN_KEYS_PATH} -DTOOL=$<TARGET_FILE:qarn-tools> -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Generating development keys ${QARN_KEYS_PATH}")
endif()
set(QARN_KEYS_PATH ${QARN_KEYS_PATH} CACHE INTERNAL "Key file the build uses")

add_custom_command(OUTPUT ${_qarn_keys_dir}/CompiledKeyMaterial.h ${_qarn_keys_dir}/CompiledKeyMaterial.cpp
  COMMAND ${QARN_TOOLS} client-keys --keys ${QARN_KEYS_PATH}
          --header ${_qarn_keys_dir}/CompiledKeyMaterial.h --source ${_qarn_keys_dir}/CompiledKeyMaterial.cpp
  DEPENDS ${QARN_KEYS_PATH}
  COMMENT "Compiling key material from ${QARN_KEYS_PATH}")

target_sources(qarn_client_assets PRIVATE ${_qarn_keys_dir}/CompiledKeyMaterial.cpp ${_qarn_keys_dir}/CompiledKeyMaterial.h)
target_include_directories(qarn_client_assets PUBLIC ${_qarn_keys_dir})
