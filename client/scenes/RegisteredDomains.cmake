# Included from client/CMakeLists.txt: the registration e-mail check's list of top-level domains
# is a data file compiled into the client.
set(_domains_dir ${CMAKE_CURRENT_LIST_DIR})
set(_domains_cpp ${CMAKE_CURRENT_BINARY_DIR}/scenes/RegisteredTopLevelDomains.generated.cpp)
add_custom_command(
  OUTPUT ${_domains_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${_domains_dir}/registeredTopLevelDomains.txt -DOUTPUT=${_domains_cpp}
    -P ${_domains_dir}/GenerateRegisteredDomains.cmake
  DEPENDS ${_domains_dir}/registeredTopLevelDomains.txt ${_domains_dir}/GenerateRegisteredDomains.cmake
  COMMENT "Generating the list of top-level domains"
  VERBATIM)
target_sources(qarn_client PRIVATE ${_domains_cpp})
