/*
 * Fills one shared TestCertificates from the path macros of QarnDevCerts.h on the first call to
 * get(); later calls return the same object.
 */
#include "TestCertificates.h"

#include "QarnDevCerts.h"

const TestCertificates& TestCertificates::get()
{
    static const TestCertificates certs = [] {
        TestCertificates c;
        c.caFile = QARN_DEV_CA_PEM;
        // Keeps the final slash: "/x/ca.pem" gives "/x/". It needs caFile to be set first.
        c.dir = c.caFile.substr(0, c.caFile.rfind('/') + 1);
        c.otherCaFile = QARN_DEV_OTHER_CA_PEM;
        c.serverCert = QARN_DEV_SERVER_CERT;
        c.serverKey = QARN_DEV_SERVER_KEY;
        c.wrongHostCert = QARN_DEV_WRONG_HOST_CERT;
        c.wrongHostKey = QARN_DEV_WRONG_HOST_KEY;
        c.unknownCaCert = QARN_DEV_OTHER_SERVER_CERT;
        c.unknownCaKey = QARN_DEV_OTHER_SERVER_KEY;
        return c;
    }();
    return certs;
}
