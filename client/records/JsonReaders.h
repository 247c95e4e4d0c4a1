// The JSON member getters of the wire record readers, under the names the records use; one set,
// shared with every other reader of the client.
#pragma once

#include "assets/JsonMembers.h"

namespace qarn::network {

using JsonValue = json::Value;

using json::appendInt64Array;
using json::appendIntArray;
using json::findArray;
using json::findInt32;
using json::findMember;
using json::findObject;
using json::findString;
using json::getBool;
using json::getDouble;
using json::getInt32;
using json::getInt64;
using json::getString;
using json::MemberLookup;
using json::MemberTable;
using json::readDouble;
using json::readInt32Bits;
using json::readInt64;
using json::readIntegerBits;
using json::readUint64;
using json::serializeJsonValue;
using json::textOf;

} // namespace qarn::network
