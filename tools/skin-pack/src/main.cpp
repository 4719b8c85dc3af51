// zordc-skin-pack: builds a skin package from a text manifest, checks one, or lists its contents.
//   zordc-skin-pack MANIFEST OUTDIR        build OUTDIR/NAME.xks and OUTDIR/XKSkinRegister.dict
//   zordc-skin-pack --verify FILE.xks [--required LIST]   says what it checked, or each problem
//   zordc-skin-pack --dump FILE.xks
//   zordc-skin-pack --preview FILE.xks OUT.png [SCALE]   a page of the skin's controls, to look at
//   zordc-skin-pack --hint-image OUT.tiff  a colour-space hint image carrying the sRGB profile
//   zordc-skin-pack --pictures MANIFEST OUTDIR   each image of the manifest as OUTDIR/<identifier>,
//                                          a TIFF
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "skin-pack/SkinManifest.h"
#include "skin-pack/SkinPackage.h"
#include "skin-pack/SkinPreview.h"

namespace {

int usage(std::ostream& out = std::cerr) {
    out << "usage: zordc-skin-pack MANIFEST OUTDIR\n"
                 "       zordc-skin-pack --verify FILE.xks [--required LIST]\n"
                 "       zordc-skin-pack --dump FILE.xks\n"
                 "       zordc-skin-pack --preview FILE.xks OUT.png [SCALE]\n"
                 "       zordc-skin-pack --hint-image OUT.tiff\n"
                 "       zordc-skin-pack --pictures MANIFEST OUTDIR\n";
    return 2;
}

}  // namespace

int run(const std::vector<std::string>& args);

int main(int argc, char** argv) {
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    // Hand back the font caches that cairo's text keeps for the process, so leak checkers see a
    // clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "--help") {
        usage(std::cout);
        return 0;
    }
    if (args.size() >= 2 && args[0] == "--verify") {
        RequiredContent required;
        bool haveRequired = false;
        if (args.size() == 4 && args[2] == "--required") {
            std::string error;
            if (!readRequiredContent(args[3], required, &error)) {
                std::cerr << "zordc-skin-pack: " << error << "\n";
                return 1;
            }
            haveRequired = true;
        } else if (args.size() != 2) {
            return usage();
        }
        std::vector<std::string> problems;
        SkinPackageSummary summary;
        if (!verifySkinPackage(args[1], haveRequired ? &required : nullptr, problems, &summary)) {
            for (const auto& p : problems) std::cerr << "zordc-skin-pack: " << p << "\n";
            return 1;
        }
        std::cout << describeVerifiedPackage(args[1], summary) << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "--dump") {
        std::string error;
        if (!dumpSkinPackage(args[1], std::cout, &error)) {
            std::cerr << "zordc-skin-pack: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "--preview") {
        std::string error;
        const int scale = args.size() == 4 ? std::atoi(args[3].c_str()) : 1;
        if (!renderSkinPreview(args[1], args[2], scale, &error)) {
            std::cerr << "zordc-skin-pack: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == "--hint-image") {
        std::string error;
        if (!writeHintImage(args[1], &error)) {
            std::cerr << "zordc-skin-pack: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.size() == 3 && args[0] == "--pictures") {
        std::string error;
        auto manifest = readSkinManifest(args[1], &error);
        if (!manifest || !writePictureFiles(*manifest, args[2], &error)) {
            std::cerr << "zordc-skin-pack: " << args[1] << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.size() != 2 || args[0].starts_with("--")) return usage();
    std::string error;
    auto manifest = readSkinManifest(args[0], &error);
    if (!manifest || !buildSkinPackage(*manifest, args[1], &error)) {
        std::cerr << "zordc-skin-pack: " << args[0] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
