#pragma once
// A sound source for interface tests: the UI click is the only sound there is, and every other
// path is missing with a reason, so a test sees which sounds a widget asked for.
#include <functional>
#include <string>

#include "assets/MaterializedAsset.h"
#include "core/audio/AudioService.h"

inline qarn::audio::AudioService::AssetSource clickOnlySounds(std::function<std::string()> dataRoot)
{
    qarn::audio::AudioService::AssetSource sounds;
    sounds.dataRoot = std::move(dataRoot);
    sounds.initializeAssets = [](std::string*) { return true; };
    sounds.downloaded = [](const std::string& path, qarn::assets::MaterializedAsset* out, std::string* error) {
        if (path != qarn::audio::AudioService::kUiClickPath) {
            *error = "no " + path;
            return false;
        }
        qarn::assets::AssetBinFile file{"main.wav", "main", "audio/wav", {'c', 'l', 'i', 'c', 'k'}};
        out->files["main.wav"] = file;
        out->roles["main"] = "main.wav";
        return true;
    };
    sounds.bootstrap = [](const std::string& path, qarn::assets::MaterializedAsset*, std::string* error) {
        *error = "no " + path;
        return false;
    };
    return sounds;
}
