#pragma once
#include <string>

// The build's development TLS files: its CA, a server certificate it signed for
// "localhost"/127.0.0.1, one it signed for another host name, and a localhost certificate from a
// second CA the client does not know.
struct TestCertificates {
    std::string dir; // with a trailing slash
    std::string caFile;
    std::string otherCaFile;
    std::string serverCert, serverKey;
    std::string wrongHostCert, wrongHostKey;
    std::string unknownCaCert, unknownCaKey;

    static const TestCertificates& get();
};
