#pragma once
// Where tests and benchmarks find the source tree, the build tree and the build's generated keys
// and development certificates. Read at run time (ctest sets QARN_SOURCE_DIR, QARN_BINARY_DIR and
// QARN_KEY_FILE; run by hand, the build tree is the one holding the program), so no path is
// compiled into an object and the compiler cache serves every clone alike.
#include <string>

namespace qarn::test {

std::string sourceDir();
std::string binaryDir();
std::string keyFilePath(); // the key file the build compiled into the client

// The development TLS files of the build (cmake/QarnDevCerts.cmake), by name or by role.
std::string devCert(const std::string& fileName);
std::string devCaPem();
std::string devOtherCaPem();
std::string devServerCert();
std::string devServerKey();

// Makes `folder` a link to the build's application-package fonts. Tests only read them, and a link
// spares every test process a copy of their megabytes.
void linkPackageFonts(const std::string& folder);

} // namespace qarn::test
