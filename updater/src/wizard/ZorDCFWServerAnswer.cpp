/*
 * Turns the update server's XML answer into nested dictionaries, pairs its offers with the
 * connected devices and decides which page the wizard shows. The parsed value goes to
 * updateList(), which makes one entry per device. That list then feeds newVersionOnServer() and
 * canChangeLanguage(), whose two results pageType() combines. The functions keep no state between
 * calls.
 */
#include "ZorDCFWUpdater/ZorDCFWServerAnswer.h"

#include <iostream>
#include <set>

#include "ZorDCFWUpdater/ZorDCFWXMLUtility.h"

using U = ZorDCFWXMLUtility;

namespace {

// An address made only of blanks, tabs or line breaks counts as missing.
bool hasDownloadAddress(const core::Dictionary& offer) {
    const core::Value* url = offer.find(kZorDCFWResponseDictionaryURLKey);
    const std::string* text = url ? url->string() : nullptr;
    return text && text->find_first_not_of(" \t\r\n") != std::string::npos;
}

// "ZOR 0123 E 0200": what the log needs to find the offer in the server's answer.
std::string offerName(const core::Dictionary& offer) {
    std::string name;
    for (const char* key : {kZorDCFWResponseDictionaryMakerCodeKey, kZorDCFWResponseDictionaryModelIDKey,
                            kZorDCFWResponseDictionaryHardwareKindKey, kZorDCFWResponseDictionaryVersionKey,
                            kZorDCFWResponseDictionaryLanguageCodeKey}) {
        const core::Value* v = offer.find(key);
        // Missing codes are left out without a placeholder, so the name can be shorter than the
        // five parts.
        if (!v || !v->string() || v->string()->empty()) continue;
        if (!name.empty()) name += ' ';
        name += *v->string();
    }
    return name.empty() ? std::string("without codes") : name;
}

}  // namespace

// A null tree is accepted and gives false. Only the root's name is checked, so an answer that
// passes may still hold no offers.
bool ZorDCFWServerAnswer::isFirmwareAnswer(const net::XmlDocument* tree) {
    return tree && tree->rootElement().name() == kZorDCFWResponseDictionaryFirmwareResultKey;
}

// The returned value has the firmware_result level even for a null tree or an answer with nothing
// usable in it. The licence and the firmwares below it are set only when found, so readers must
// allow for either being absent.
core::Value ZorDCFWServerAnswer::parseFirmwareResult(const net::XmlDocument* tree) {
    core::Dictionary result;
    const net::XmlNode top = tree ? tree->document() : net::XmlNode();
    if (net::XmlNode licence = U::findTreeWithName(kZorDCFWResponseDictionaryLicenseAgreementKey, top, true))
        if (auto text = U::childStringOfTree(licence))
            result.set(kZorDCFWResponseDictionaryLicenseAgreementKey, core::Value(*text));
    if (net::XmlNode firmwares = U::findTreeWithName(kZorDCFWResponseDictionaryFirmwaresKey, top, true)) {
        core::Array firmwareOffers, languageOffers;
        for (net::XmlNode c = U::firstChildTree(firmwares); c; c = U::nextSiblingTree(c)) {
            const auto name = U::treeName(c);
            core::Dictionary offer = U::dictionaryRepresentationFromTree(c);
            // Nodes without a name or without fields are passed over before the address check, so
            // they cause no log line.
            if (!name || offer.empty()) continue;
            // An offer that names no file stays (it is still the one that matches its device);
            // the list shows no more than a disabled Update button for it, so standard error
            // says why.
            if (!hasDownloadAddress(offer))
                std::cerr << "zordc-fwupdater: the update server's " << *name << " offer " << offerName(offer)
                          << " names no download address\n";
            // Sorts the offers by element name, keeping the server's order within each list. Other
            // names are dropped here, though the check above may already have logged them.
            if (*name == kZorDCFWResponseDictionaryFirmwareInfoKey) firmwareOffers.emplace_back(std::move(offer));
            else if (*name == kZorDCFWResponseDictionaryAdditionalInfoKey) languageOffers.emplace_back(std::move(offer));
        }
        // Once a firmwares element is found, both lists are stored even when empty, so a lookup
        // finds an empty array and not a missing key.
        result.set(kZorDCFWResponseDictionaryFirmwaresKey,
                   core::Dictionary{{kZorDCFWResponseDictionaryFirmwareInfoKey, core::Value(std::move(firmwareOffers))},
                                    {kZorDCFWResponseDictionaryAdditionalInfoKey, core::Value(std::move(languageOffers))}});
    }
    return core::Dictionary{{kZorDCFWResponseDictionaryFirmwareResultKey, core::Value(std::move(result))}};
}

// The entries follow the order of the devices, with null devices skipped, so positions in the two
// lists can differ. A device without a matching offer still gets its entry, with null firmware
// information.
ZorDCFWUpdateList ZorDCFWServerAnswer::updateList(const ZorDCDeviceList& devices, const core::Value& parsedAnswer) {
    ZorDCFWUpdateList entries;
    for (const auto& d : devices) {
        if (!d) continue;
        auto e = core::make<ZorDCFWUpInfoEntry>();
        e->setDeviceInfo(d);
        e->setFirmwareInfoDictionary(ZorDCFWUpInfoEntry::firmwareInfoForDevice(*d, parsedAnswer));
        // Language offers are looked up for the body alone, which is why canChangeLanguage()
        // searches for the body's entry.
        if (d->deviceType() == ZorDCComDeviceInfo::kDeviceBody)
            e->setAdditionalInfoArray(ZorDCFWUpInfoEntry::additionalInfoForDevice(*d, parsedAnswer));
        entries.push_back(std::move(e));
    }
    return entries;
}

bool ZorDCFWServerAnswer::newVersionOnServer(const ZorDCFWUpdateList& list) {
    for (const auto& e : list)
        if (e->newFirmwareOnServer()) return true;
    return false;
}

// True when the body is offered at least one language it does not have. With "E" and "F"
// installed, offers "E" and "J" give true, while "E" alone gives false. No body or no offers gives
// false.
bool ZorDCFWServerAnswer::canChangeLanguage(const ZorDCFWUpdateList& list, const ZorDCDeviceList& devices) {
    std::shared_ptr<ZorDCFWUpInfoEntry> body;
    for (const auto& e : list)
        if (e->deviceInfo() && e->deviceInfo()->deviceType() == ZorDCComDeviceInfo::kDeviceBody) {
            body = e;
            break;
        }
    if (!body || !body->additionalInfoArray()) return false;
    std::set<std::string> installed;
    // The installed codes come from the device list, not from the entry. If none are known the set
    // stays empty, and the first offer already counts as new.
    if (auto record = ZorDCComDeviceInfo::deviceInfoWithDeviceType(ZorDCComDeviceInfo::kDeviceBody, devices))
        for (const auto& code : record->languageCodeArray().value_or(ZorDCLanguageCodes{})) installed.insert(code);
    for (const auto& offer : *body->additionalInfoArray()) {
        auto code = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryLanguageCodeKey);
        // An offer without a language code cannot be shown to be installed, so it counts as a
        // change.
        if (!code || !installed.count(*code)) return true;
    }
    return false;
}

ZorDCFWPageType ZorDCFWServerAnswer::pageType(bool newVersion, bool language) {
    if (newVersion) return language ? ZorDCFWPageType::FirmwareAndLanguage : ZorDCFWPageType::Firmware;
    return language ? ZorDCFWPageType::Language : ZorDCFWPageType::Nothing;
}
