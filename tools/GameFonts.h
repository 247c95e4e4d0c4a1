#pragma once
#include <string>
#include <vector>

namespace qarn::tools {

// A font file of the application package and the installed font that stands in for it.
struct GameFont {
    std::string file; // relative path in the package, "fonts/Unifont.otf"
    std::string source; // installed font file
    std::string package; // the Debian package that installs it, named in the error text
    std::string covers; // UTF-8 text whose every character the font must have
};

// {"fonts":[{"file":..., "source":..., "package":..., "covers":...}, ...]}
bool readFontRecipe(const std::string& json, std::vector<GameFont>* out, std::string* error);

// Checks that the source opens as a scalable font with a Unicode map that covers `covers`, and
// copies it to <outDir>/<file>.
bool installGameFont(const GameFont& font, const std::string& outDir, std::string* error);

} // namespace qarn::tools
