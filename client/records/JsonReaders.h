// The JSON member getters of the wire record readers, under the names the records use; one set,
// shared with every other reader of the client.
#pragma once

#include <string>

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

// getString of a member already found, written into the field in place: large records hold thousands
// of texts, and a temporary string for each cost a copy, a move and a release.
inline void assignText(const JsonValue* member, std::string& out)
{
    if (member != nullptr && member->IsString())
        out.assign(member->GetString(), member->GetStringLength());
    else
        out.clear();
}

} // namespace qarn::network
