/*
 * Fills one shared set of certificate and key paths from the development helpers on first use,
 * then hands out that same object.
 */
#include "TestCertificates.h"

#include "TestPaths.h"

const TestCertificates& TestCertificates::get()
{
    // Static initialisation runs once, even if several threads make the first call together.
    static const TestCertificates certs = [] {
        TestCertificates c;
        c.dir = qarn::test::devCert("");
        c.caFile = qarn::test::devCaPem();
        c.otherCaFile = qarn::test::devOtherCaPem();
        c.serverCert = qarn::test::devServerCert();
        c.serverKey = qarn::test::devServerKey();
        c.wrongHostCert = qarn::test::devCert("wronghost.pem");
        c.wrongHostKey = qarn::test::devCert("wronghost.key");
        c.unknownCaCert = qarn::test::devCert("other-server.pem");
        c.unknownCaKey = qarn::test::devCert("other-server.key");
        return c;
    }();
    return certs;
}
