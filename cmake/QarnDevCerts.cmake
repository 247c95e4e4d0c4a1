# Development TLS material, made at build time into the build tree with the openssl command line:
# a test CA, a server certificate for 127.0.0.1, ::1 and localhost signed by it, one it signed for
# another host name (for "wrong host" tests), and a second CA with a localhost certificate of its
# own (for "unknown CA" tests). Nothing here is ever committed.
#
# Included from the top CMakeLists it defines the target qarn_dev_certs, the files
# <build>/dev-certs/{ca.pem,server.pem,server.key,other-ca.pem,wronghost.pem,wronghost.key,
# other-server.pem,other-server.key}. No header names them: tests find them through
# tests/support/TestPaths.h (qarn::test::devCert("server.pem")) and qarn-server beside its program,
# so no build path is compiled in.
# Run as a script (cmake -DOUT=dir -DOPENSSL=exe -P QarnDevCerts.cmake) it generates the files.

if(CMAKE_SCRIPT_MODE_FILE)
  file(MAKE_DIRECTORY "${OUT}")
  function(qarn_openssl)
    execute_process(COMMAND "${OPENSSL}" ${ARGN} WORKING_DIRECTORY "${OUT}"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "openssl ${ARGN} failed: ${err}")
    endif()
  endfunction()
  function(qarn_leaf name ca san)
    file(WRITE "${OUT}/${name}.ext"
      "basicConstraints=critical,CA:FALSE\n"
      "keyUsage=critical,digitalSignature,keyEncipherment\n"
      "extendedKeyUsage=serverAuth\n"
      "subjectAltName=${san}\n")
    qarn_openssl(req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256
                 -keyout ${name}.key -out ${name}.csr -subj "/CN=localhost")
    qarn_openssl(x509 -req -in ${name}.csr -CA ${ca} -CAkey ${ARGN} -CAcreateserial -sha256 -days 825
                 -extfile ${name}.ext -out ${name}.pem)
    file(REMOVE "${OUT}/${name}.csr" "${OUT}/${name}.ext")
  endfunction()
  foreach(ca ca other-ca)
    qarn_openssl(req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -days 3650
                 -keyout ${ca}.key -out ${ca}.pem.tmp -subj "/CN=qarn development ${ca}"
                 -addext "basicConstraints=critical,CA:TRUE"
                 -addext "keyUsage=critical,keyCertSign,cRLSign")
  endforeach()
  qarn_leaf(server ca.pem.tmp "IP:127.0.0.1,IP:::1,DNS:localhost" ca.key)
  qarn_leaf(wronghost ca.pem.tmp "DNS:other.example" ca.key)
  qarn_leaf(other-server other-ca.pem.tmp "IP:127.0.0.1,DNS:localhost" other-ca.key)
  file(REMOVE "${OUT}/ca.srl" "${OUT}/ca.pem.srl" "${OUT}/other-ca.srl" "${OUT}/other-ca.pem.srl")
  file(RENAME "${OUT}/other-ca.pem.tmp" "${OUT}/other-ca.pem")
  # ca.pem last: it is the stamp the build checks.
  file(RENAME "${OUT}/ca.pem.tmp" "${OUT}/ca.pem")
  return()
endif()

find_program(QARN_OPENSSL_PROGRAM openssl REQUIRED)
set(QARN_DEV_CERTS_DIR ${PROJECT_BINARY_DIR}/dev-certs)
add_custom_command(
  OUTPUT ${QARN_DEV_CERTS_DIR}/ca.pem ${QARN_DEV_CERTS_DIR}/server.pem ${QARN_DEV_CERTS_DIR}/server.key
         ${QARN_DEV_CERTS_DIR}/other-ca.pem ${QARN_DEV_CERTS_DIR}/wronghost.pem ${QARN_DEV_CERTS_DIR}/wronghost.key
         ${QARN_DEV_CERTS_DIR}/other-server.pem ${QARN_DEV_CERTS_DIR}/other-server.key
  COMMAND ${CMAKE_COMMAND} -DOUT=${QARN_DEV_CERTS_DIR} -DOPENSSL=${QARN_OPENSSL_PROGRAM}
          -P ${CMAKE_CURRENT_LIST_DIR}/QarnDevCerts.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/QarnDevCerts.cmake
  COMMENT "Generating the development TLS certificates")
add_custom_target(qarn_dev_certs ALL DEPENDS ${QARN_DEV_CERTS_DIR}/ca.pem)
