#pragma once
// ZorDCFWServerAnswer: the update server's good answer read into what the wizard works with. The
// answer's XML tree becomes the parsed answer, a small dictionary:
//
//   {"firmware_result": {"license_agreement": text,             the first such element's text
//                        "firmwares": {"firmware_info": [...],  firmware offers, in answer order
//                                      "additional_info": [...]}}}   menu-language offers
//
// (each offer one element's children, name to text; an offer without a download address is kept
// and named on standard error). The parsed answer and the devices then give the update list,
// one entry per device with the offers matched to it, and the page type: whether new firmware,
// an addable menu language, both or neither are on offer.

#include <cstdint>
#include <memory>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "core/Value.h"
#include "net/XmlDocument.h"

// What the update list offers; the values are the page types the update list shows.
enum class ZorDCFWPageType : std::int32_t {
    FirmwareAndLanguage = 0,
    Firmware = 1,
    Language = 2,
    Nothing = 3,
};

using ZorDCFWUpdateList = std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>>;

class ZorDCFWServerAnswer {
public:
    // A good answer to the firmware demand has the firmware answer's root; any other well-formed
    // document (a captive portal's page, say) is no answer.
    static bool isFirmwareAnswer(const net::XmlDocument* tree);
    // The parsed answer of a tree; with no tree, one whose "firmware_result" is empty.
    static core::Value parseFirmwareResult(const net::XmlDocument* tree);

    // One entry per device record, in order: its firmware offer, and a body's language offers.
    static ZorDCFWUpdateList updateList(const ZorDCDeviceList& devices, const core::Value& parsedAnswer);
    // Some entry's firmware is newer on the server.
    static bool newVersionOnServer(const ZorDCFWUpdateList& list);
    // The body's entry has a language offer for a code the body has not installed.
    static bool canChangeLanguage(const ZorDCFWUpdateList& list, const ZorDCDeviceList& devices);
    static ZorDCFWPageType pageType(bool newVersion, bool language);
};
