#pragma once
// ZorDCComProductID: the product identifier a camera reports for one of its devices, cut once into
// the codes the updater works with. Positions count characters, not bytes (the camera sends the
// identifier as UTF-16; it is kept as UTF-8), from 0:
//
//   0-2    maker code           2      short maker code (devices in firmware-update mode 0)
//   3      hardware kind        "E" body, "L" lens, "F" flash
//   4-7    model code           0-15   hard code (the request's "hard_code")
//   17-24  firmware version     26-    serial number (empty for an identifier of 26 characters)
//   21-22  public version       23-24  private version           21-24  full version
//
// A field is there only when the identifier is long enough for it: the two maker codes from 3
// characters, the hardware kind from 4, the model code from 8, the hard code from 16, the public
// version from 23, the private and full versions from 25, the firmware version and the serial
// number from 26.

#include <optional>
#include <string>
#include <string_view>

struct ZorDCComProductID {
    std::string text;

    std::optional<std::string> makerCode;
    std::optional<std::string> shortMakerCode;
    std::optional<std::string> hardwareKind;
    std::optional<std::string> modelCode;

    std::optional<std::string> hardCode;
    std::optional<std::string> firmwareVersion;
    std::optional<std::string> serialNumber;

    std::optional<std::string> publicVersion;
    std::optional<std::string> privateVersion;
    std::optional<std::string> fullVersion;

    static ZorDCComProductID parse(std::string_view text);
};
