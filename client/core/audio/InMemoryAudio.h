#pragma once
#include <memory>
#include <string>

#include "core/audio/AudioBackend.h"

// The in-memory audio player under the audio service: clips are kept as loaded sounds and every
// play starts its own instance. Clip ids are unsigned from 1 (0 = failure), instance ids signed
// from 1 (-1 = failure); neither counter is ever reset. Game thread only.
namespace qarn::audio::ios {

// Creates the containers once, observes interruptions, activates the session.
bool initialize(std::string* error);
unsigned load(const unsigned char* data, unsigned long size, std::string* error);
int play(unsigned clip, bool loop, float volume);
void pause(int instance);
bool resume(int instance);
void stop(int instance);
// Changes the level of a sounding instance.
void setVolume(int instance, float volume);
bool playing(int instance);
bool paused(int instance);
// Stops every instance of the clip and forgets it.
void release(unsigned clip);
// true: the application went to the background; nothing starts or resumes until false.
void suspend(bool suspend);
void shutdown();

// The platform under the player; the default plays through SDL_mixer. Replacing it shuts the
// player down first.
void setBackend(std::shared_ptr<AudioBackend> backend);
AudioBackend& backend();

} // namespace qarn::audio::ios
