#pragma once
// The stand-in's gateway faults dialog tests set most: the next answers of an address replaced by a
// body of the test's own, refused with an error code, or held until the test releases them.
#include <string>

#include "FaultTable.h"

namespace qarn::test {

inline server::GatewayFault answerFault(int status, const std::string& body, int times = 1, bool hold = false)
{
    server::GatewayFault fault;
    fault.status = status;
    fault.body = body;
    fault.times = times;
    fault.hold = hold;
    return fault;
}

inline server::GatewayFault refusalFault(int status, const std::string& code, int times = 1)
{
    server::GatewayFault fault;
    fault.status = status;
    fault.code = code;
    fault.times = times;
    return fault;
}

inline server::GatewayFault heldFault(int times = 1)
{
    server::GatewayFault fault;
    fault.hold = true;
    fault.times = times;
    return fault;
}

} // namespace qarn::test
