/*
 * Translates between the link's JSON texts and C++ values. Each writer function builds one
 * complete object in its own buffer and returns it as a string. For received texts
 * readIncomingFrame() parses the object, lets frameKindForType() classify it and copies just the
 * keys which that kind needs. No state is kept between calls.
 */
#include "network/realtime/RealtimeFrames.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "assets/JsonMembers.h"
#include "assets/JsonText.h"

namespace qarn::network::realtime {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Passes the length, so a zero byte inside the text does not end it early. The writer escapes
// quotes and control characters, which lets player text go in unchanged.
void writeString(Writer& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

using json::getString;

} // namespace

std::string authenticateFrame(int64_t accountId, const std::string& accessToken)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("authenticate");
    writer.Key("accountId");
    writer.Int64(accountId);
    writer.Key("accessToken");
    writeString(writer, accessToken);
    writer.EndObject();
    return buffer.GetString();
}

std::string typeFrame(const char* type)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String(type);
    writer.EndObject();
    return buffer.GetString();
}

// Makes a valid frame from any input: position 1.3 is sent as 1, NaN as 0, and direction 0 as 1.
std::string moveFrame(float position, int direction, bool moving, uint64_t sequence)
{
    // The writer refuses NaN and infinities, and a clamp lets NaN through.
    const float finite = std::isfinite(position) ? position : 0.0f;
    const float clamped = std::clamp(finite, 0.0f, 1.0f);
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("move");
    writer.Key("position");
    writer.Double(static_cast<double>(clamped));
    writer.Key("direction");
    writer.Int(direction < 0 ? -1 : 1);
    writer.Key("moving");
    writer.Bool(moving);
    writer.Key("sequence");
    writer.Uint64(sequence);
    writer.EndObject();
    return buffer.GetString();
}

std::string chatFrame(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("chat");
    writer.Key("text");
    writeString(writer, text);
    writer.EndObject();
    return buffer.GetString();
}

// Compares exactly, including case: "Pong" is not "pong" and becomes Zone. A new frame type that
// the link should handle itself needs an entry here, or it goes to the zone listener.
FrameKind frameKindForType(const std::string& type)
{
    struct Entry {
        const char* type;
        FrameKind kind;
    };
    static const Entry kTable[] = {
        {"authenticated", FrameKind::Authenticated},
        {"pong", FrameKind::Pong},
        {"sessionEnded", FrameKind::SessionEnded},
        {"sessionKicked", FrameKind::SessionKicked},
        {"friendsChanged", FrameKind::FriendsChanged},
        {"arenaChanged", FrameKind::ArenaChanged},
        {"maintenanceNotice", FrameKind::MaintenanceNotice},
        {"maintenanceCanceled", FrameKind::MaintenanceCanceled},
        {"chatMessage", FrameKind::ChatMessage},
    };
    for (const Entry& entry : kTable) {
        if (type == entry.type)
            return entry.kind;
    }
    return FrameKind::Zone;
}

// Writes `*out` only on success, so the caller's frame is unchanged when this returns false.
bool readIncomingFrame(const std::string& text, IncomingFrame* out)
{
    if (out == nullptr)
        return false;
    rapidjson::Document document;
    // Valid JSON that is not an object, such as an array or a bare number, is refused too, since
    // the member lookups below need an object.
    if (!json::parseText(text, &document) || !document.IsObject())
        return false;
    IncomingFrame frame;
    frame.type = getString(document, "type");
    frame.kind = frameKindForType(frame.type);
    // Chat and zone frames get no further fields, because they are passed on as their whole text.
    switch (frame.kind) {
    case FrameKind::SessionKicked: frame.code = getString(document, "code"); break;
    case FrameKind::FriendsChanged:
        frame.code = getString(document, "code");
        frame.actorName = getString(document, "actorName");
        break;
    case FrameKind::MaintenanceNotice: {
        // Without a usable "seconds" the value stays 0, and a negative one such as -30 becomes 0
        // as well; the notice is still reported.
        if (const rapidjson::Value* seconds = json::findInt32(document, "seconds"))
            frame.seconds = std::max(0, seconds->GetInt());
        frame.message = getString(document, "message");
        break;
    }
    default: break;
    }
    *out = std::move(frame);
    return true;
}

} // namespace qarn::network::realtime
