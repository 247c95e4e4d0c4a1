/*
 * Synthesizes short sounds from a JSON recipe: a clip is a sequence of equally long notes sharing
 * one waveform, gain and fade, rendered as a mono 16-bit WAV in memory. The recipe reader fills a
 * clip from the JSON fields present, keeps the clip's own defaults for the others, and validates
 * it before accepting it. Rendering does no checks of its own and relies on the limits that
 * validation sets. Both reading and validation write their message straight through the error
 * pointer, so it must not be null.
 */
#include "SoundClip.h"

#include <algorithm>
#include <cmath>

#include "platform/ByteOrder.h"
#include "platform/CCPlatformMacros.h"
#include <rapidjson/document.h>

namespace qarn::tools {

namespace {

constexpr double kPi = cocos2d::detail::kPi;

using cocos2d::ext::appendLe16;
using cocos2d::ext::appendLe32;

bool isSoundIdText(const std::string& id)
{
    // all_of is true for an empty range, so the empty id needs its own test.
    if (id.empty())
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

} // namespace

// Stops at the first broken rule and reports it with the clip's id. Rendering depends on these
// limits: a positive sample rate, a note length that is not negative and a gain of at most 1.
bool SoundClip::validate(std::string* error) const
{
    auto bad = [&](const std::string& text) {
        *error = "Sound " + (id.empty() ? std::string("(no id)") : id) + ": " + text;
        return false;
    };
    if (!isSoundIdText(id))
        return bad("the id must be letters, digits, \"-\" or \"_\".");
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "noise")
        return bad("unknown wave " + wave + ".");
    if (notesHz.empty())
        return bad("needs at least one note.");
    // Half the sample rate is the highest frequency samples can represent, so at 8000 Hz a note
    // must stay below 4000. Written as a negated range so that NaN, which fails both comparisons,
    // is refused; the gain test below does the same.
    for (double hz : notesHz)
        if (!(hz > 0.0 && hz < sampleRate / 2.0))
            return bad("a note must lie between 0 Hz and half the sample rate.");
    if (noteMs < 1 || noteMs > 10000)
        return bad("noteMs must be 1 to 10000.");
    if (!(gain > 0.0 && gain <= 1.0))
        return bad("gain must be above 0 and at most 1.");
    if (fadeMs < 0 || sampleRate < 8000 || sampleRate > 48000)
        return bad("fadeMs must not be negative and the sample rate must be 8000 to 48000.");
    return true;
}

// Renders the notes one after another, then puts the 44-byte header in front once the sample count
// is known. Call it only on a clip that passed validation: an unknown wave name would come out as
// noise, and a negative length would become a huge size.
std::vector<uint8_t> SoundClip::toWav() const
{
    // Multiplies before dividing to keep precision: 44100 Hz for 50 ms gives 2205 samples.
    const size_t perNote = static_cast<size_t>(sampleRate) * static_cast<size_t>(noteMs) / 1000;
    // Capped at half a note so the rising and falling ramps never overlap.
    const size_t fade = std::min(perNote / 2, static_cast<size_t>(sampleRate) * static_cast<size_t>(fadeMs) / 1000);
    std::vector<int16_t> samples;
    samples.reserve(perNote * notesHz.size());
    uint32_t noise = 0x1234567u; // fixed seed: the same recipe always gives the same bytes
    for (double hz : notesHz) {
        for (size_t i = 0; i < perNote; ++i) {
            // Position within the current cycle, from 0 up to but not including 1. At 1000 Hz and
            // 8000 samples per second, sample 2 is at 0.25. The count restarts with each note, so
            // notes begin at phase 0.
            const double phase = std::fmod(hz * static_cast<double>(i) / sampleRate, 1.0);
            double v = 0.0;
            if (wave == "sine") {
                v = std::sin(2.0 * kPi * phase);
            } else if (wave == "square") {
                v = phase < 0.5 ? 1.0 : -1.0;
            } else if (wave == "triangle") {
                // Starts at 1, crosses 0 at phase 0.25, reaches -1 at 0.5 and climbs back.
                v = 4.0 * std::fabs(phase - 0.5) - 1.0;
            } else {
                // A linear congruential step that relies on unsigned wrap-around. The state runs
                // on across notes, so successive noise notes differ.
                noise = noise * 1664525u + 1013904223u;
                // Drops the weaker low 8 bits; the remaining 24, divided by 2^23, give 0 to just
                // under 2, shifted here to -1 to just under 1.
                v = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
            }
            // Linear ramps bring each note to silence at both ends, which avoids clicks where
            // notes meet. With a fade of 4 samples the factors are 0, 0.25, 0.5, 0.75 at the start
            // and 0.75, 0.5, 0.25, 0 at the end. A fade of 0 skips this and the division by it.
            double envelope = 1.0;
            if (fade > 0) {
                if (i < fade)
                    envelope = static_cast<double>(i) / fade;
                else if (i >= perNote - fade)
                    envelope = static_cast<double>(perNote - 1 - i) / fade;
            }
            // Wave, gain and envelope all stay within -1 to 1, so the product fits 16 bits without
            // clamping.
            samples.push_back(static_cast<int16_t>(std::lround(v * gain * envelope * 32767.0)));
        }
    }
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<uint8_t>(c));
    // The RIFF size counts what follows this field: 36 more header bytes plus the samples.
    appendLe32(out, 36 + dataSize);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<uint8_t>(c));
    // Length of the format block that follows, up to the "data" tag.
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: one channel of 2-byte samples. The next two fields are the bytes per
    // sample frame and the bits per sample.
    appendLe32(out, static_cast<uint32_t>(sampleRate) * 2);
    appendLe16(out, 2);
    appendLe16(out, 16);
    for (char c : std::string("data"))
        out.push_back(static_cast<uint8_t>(c));
    appendLe32(out, dataSize);
    for (int16_t s : samples)
        appendLe16(out, static_cast<uint16_t>(s));
    return out;
}

// Parses the whole recipe into a local list and hands it over only at the end, so one bad clip
// rejects the recipe and leaves the output unchanged.
bool readSoundRecipe(const std::string& json, std::vector<SoundClip>* out, std::string* error)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    // Presence is tested before each lookup, because rapidjson's operator[] asserts on a missing
    // member.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("clips") || !doc["clips"].IsArray()) {
        *error = "A sound recipe is an object with a \"clips\" array.";
        return false;
    }
    std::vector<SoundClip> clips;
    for (const auto& entry : doc["clips"].GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("id") || !entry["id"].IsString()) {
            *error = "Every sound needs a text \"id\".";
            return false;
        }
        SoundClip clip;
        clip.id = entry["id"].GetString();
        if (entry.HasMember("wave")) {
            if (!entry["wave"].IsString()) {
                *error = "Sound " + clip.id + ": \"wave\" must be a text.";
                return false;
            }
            clip.wave = entry["wave"].GetString();
        }
        if (entry.HasMember("notes")) {
            if (!entry["notes"].IsArray()) {
                *error = "Sound " + clip.id + ": \"notes\" must be an array of numbers.";
                return false;
            }
            // Given notes replace the default ones instead of adding to them; an empty array is
            // then refused by validation.
            clip.notesHz.clear();
            for (const auto& note : entry["notes"].GetArray()) {
                if (!note.IsNumber()) {
                    *error = "Sound " + clip.id + ": \"notes\" must be an array of numbers.";
                    return false;
                }
                clip.notesHz.push_back(note.GetDouble());
            }
        }
        // Pairs each key with the field it fills, so the three integers share one check. Values
        // such as 50.5 or ones beyond the int range are refused, not rounded.
        for (auto [key, target] : {std::pair<const char*, int*>{"noteMs", &clip.noteMs},
                                   {"fadeMs", &clip.fadeMs},
                                   {"sampleRate", &clip.sampleRate}}) {
            if (!entry.HasMember(key))
                continue;
            if (!entry[key].IsInt()) {
                *error = "Sound " + clip.id + ": \"" + key + "\" must be an integer.";
                return false;
            }
            *target = entry[key].GetInt();
        }
        if (entry.HasMember("gain")) {
            if (!entry["gain"].IsNumber()) {
                *error = "Sound " + clip.id + ": \"gain\" must be a number.";
                return false;
            }
            clip.gain = entry["gain"].GetDouble();
        }
        if (entry.HasMember("shipped")) {
            if (!entry["shipped"].IsBool()) {
                *error = "Sound " + clip.id + ": \"shipped\" must be true or false.";
                return false;
            }
            clip.shipped = entry["shipped"].GetBool();
        }
        // Runs after all fields are set, since some rules combine them, such as notes against the
        // sample rate.
        if (!clip.validate(error))
            return false;
        for (const auto& other : clips) {
            if (other.id == clip.id) {
                *error = "Sound " + clip.id + " is listed twice.";
                return false;
            }
        }
        clips.push_back(std::move(clip));
    }
    *out = std::move(clips);
    return true;
}

} // namespace qarn::tools
