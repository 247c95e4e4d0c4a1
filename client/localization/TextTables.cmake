# Included from client/localization/CMakeLists.txt: the text tables are data files compiled
# into the client as constant arrays, with a generated header of the named interface text indices.
set(_tables_dir ${CMAKE_CURRENT_LIST_DIR})
set(_tables_cpp ${CMAKE_CURRENT_BINARY_DIR}/TextTables.generated.cpp)
set(_tables_include ${CMAKE_CURRENT_BINARY_DIR}/generated/text)
set(_tables_names ${_tables_include}/localization/TextNames.h)
add_custom_command(
  OUTPUT ${_tables_cpp} ${_tables_names}
  COMMAND ${CMAKE_COMMAND}
    -DLOCAL_VI=${_tables_dir}/localVi.tsv
    -DERROR_TEXTS=${_tables_dir}/errorTexts.tsv
    -DPAYMENT_TEXTS=${_tables_dir}/paymentTexts.tsv
    -DOUTPUT=${_tables_cpp}
    -DOUTPUT_NAMES=${_tables_names}
    -P ${_tables_dir}/GenerateTextTables.cmake
  DEPENDS ${_tables_dir}/localVi.tsv ${_tables_dir}/errorTexts.tsv ${_tables_dir}/paymentTexts.tsv
    ${_tables_dir}/GenerateTextTables.cmake
  COMMENT "Generating the text tables"
  VERBATIM)
target_sources(qarn_client_localization PRIVATE ${_tables_cpp} ${_tables_names})
target_include_directories(qarn_client_localization PUBLIC ${_tables_include})
