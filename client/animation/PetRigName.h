#pragma once
// The armature name of a pet rig asset: its file name without ".pet.bin", or else without ".bin".
#include <string>

namespace qarn::animation {

// "/assets/pets/fox.pet.bin" and "x\\fox.bin" give "fox"; a name with neither suffix stays whole;
// a suffix is cut only from a name longer than it (".bin" stays ".bin").
std::string petRigName(const std::string& assetPath);

} // namespace qarn::animation
