#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

// A short placeholder sound: notes of one wave shape played one after the other, written as a
// mono 16-bit PCM WAV that SDL_mixer decodes.
struct SoundClip {
    std::string id;
    std::string wave = "sine"; // sine, square, triangle or noise
    std::vector<double> notesHz{440.0};
    int noteMs = 200;
    double gain = 0.3;
    int fadeMs = 5; // at both ends of every note, so loops and cuts do not click
    int sampleRate = 22050;
    bool shipped = false; // "shipped": true: the application package carries it too

    bool validate(std::string* error) const;
    std::vector<uint8_t> toWav() const;
};

// {"clips":[{"id":"603","wave":"square","notes":[1200],"noteMs":40,"gain":0.25}, ...]}
bool readSoundRecipe(const std::string& json, std::vector<SoundClip>* out, std::string* error);

} // namespace qarn::tools
