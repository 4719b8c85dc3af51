#pragma once
// What every gallery page starts with: its arguments [OUT.png] [SKIN.xks], the skin loaded, and the
// application made.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkin.h"
#include "core/Bundle.h"
#include "core/Object.h"
#include "ui/Application.h"

struct GalleryStart {
    std::string out;
    std::shared_ptr<XKSkin> skin;
    // Set when the program is to end at once with it (usage asked for or wrong, no skin).
    std::optional<int> exitCode;
};

inline GalleryStart startGallery(int argc, char** argv, const char* program, const char* usage,
                                 const char* defaultOut) {
    GalleryStart start;
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::cout << usage;
        start.exitCode = 0;
        return start;
    }
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::cerr << usage;
        start.exitCode = 2;
        return start;
    }
    start.out = argc > 1 ? argv[1] : defaultOut;
    // The application's skin, where the stage or the install put it beside the program.
    const std::string skinFile = argc > 2 ? argv[2] : core::Bundle::mainBundle()->resourcePath() + "/ridi.xks";
    start.skin = core::make<XKSkin>();
    if (!start.skin || !start.skin->loadSkinWithContentsOfFile(skinFile, std::nullopt)) {
        std::cerr << program << ": cannot load the skin " << skinFile << "\n";
        start.exitCode = 1;
        return start;
    }
    ui::Application::shared();
    return start;
}
