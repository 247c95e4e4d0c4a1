#pragma once

namespace qarn::test {

// A loopback port that refuses connections for the whole test run: it is bound but never
// listened on, so no other test's server can take it over between picking and connecting.
unsigned short closedLoopbackPort();

} // namespace qarn::test
