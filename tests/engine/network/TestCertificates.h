#pragma once
#include <string>

// Throwaway certificates made once per test program with the openssl tool: a test CA, a server
// certificate it signed for "localhost"/127.0.0.1, one it signed for another host name, and a
// server certificate from a CA the client does not know.
struct TestCertificates {
    std::string dir;
    std::string caFile;
    std::string serverCert, serverKey;
    std::string wrongHostCert, wrongHostKey;
    std::string unknownCaCert, unknownCaKey;

    static const TestCertificates& get();
};
