#pragma once
// A page showing the package's buttons, check boxes, progress bars, icons and logo in every state,
// assembled the way the controls assemble them (three-part faces stretched, pulses at full glow),
// written as a PNG for looking at a skin.

#include <filesystem>
#include <string>

// scale (1 to 4) enlarges the page, pixels drawn with the skin's images scaled up.
bool renderSkinPreview(const std::filesystem::path& mainFile, const std::filesystem::path& png, int scale,
                       std::string* error);
