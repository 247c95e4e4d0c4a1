#include "TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

void run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("certificate step failed: " + command);
}

void makeCa(const std::string& dir, const std::string& name)
{
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj '/CN=" +
        name +
        "' -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign,cRLSign"
        " -keyout " +
        dir + name + ".key -out " + dir + name + ".pem");
}

void makeLeaf(const std::string& dir, const std::string& ca, const std::string& name, const std::string& san)
{
    std::ofstream(dir + name + ".ext") << "subjectAltName=" << san << "\nbasicConstraints=CA:FALSE\n"
                                       << "extendedKeyUsage=serverAuth\n";
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=" + name +
        "'"
        " -keyout " +
        dir + name + ".key -out " + dir + name + ".csr");
    run("openssl x509 -req -days 2 -in " + dir + name + ".csr -CA " + dir + ca + ".pem -CAkey " + dir + ca +
        ".key -CAcreateserial -extfile " + dir + name + ".ext -out " + dir + name + ".pem");
}

} // namespace

const TestCertificates& TestCertificates::get()
{
    static const TestCertificates certs = [] {
        TestCertificates c;
        char pattern[] = "/tmp/qarn-certs-XXXXXX";
        c.dir = std::string(::mkdtemp(pattern)) + "/";
        makeCa(c.dir, "test-ca");
        makeCa(c.dir, "other-ca");
        makeLeaf(c.dir, "test-ca", "server", "DNS:localhost,IP:127.0.0.1");
        makeLeaf(c.dir, "test-ca", "wronghost", "DNS:other.example");
        makeLeaf(c.dir, "other-ca", "stranger", "DNS:localhost,IP:127.0.0.1");
        c.caFile = c.dir + "test-ca.pem";
        c.serverCert = c.dir + "server.pem";
        c.serverKey = c.dir + "server.key";
        c.wrongHostCert = c.dir + "wronghost.pem";
        c.wrongHostKey = c.dir + "wronghost.key";
        c.unknownCaCert = c.dir + "stranger.pem";
        c.unknownCaKey = c.dir + "stranger.key";
        static const std::string* const dirToRemove = new std::string(c.dir); // outlives static destruction
        std::atexit([] { std::system(("rm -rf '" + *dirToRemove + "'").c_str()); });
        return c;
    }();
    return certs;
}
