/*
 * Builds the request dictionaries for firmware, application, contents and banner demands, and
 * reshapes answer dictionaries so that callers can loop over lists. The demand builders put their
 * entries under a single root key and stamp them with the local time from createTodayString, whose
 * clock can be replaced through a slot shared by the whole process. Some builders turn missing
 * input into empty text, others refuse it with a null Value, so a caller has to test the result.
 * On the answer side, isErrorResponse and errorCode read a refusal, while the
 * IllegalConverteXMLResult functions change the answer in place. These rest on
 * findDictionaryKeyObject, whose pointers lead into the answer itself and must be looked up again
 * once an entry has been replaced.
 */
#include "XKNet/CXMLDictionaryConvertor.h"

#include <ctime>
#include <utility>
#include <vector>

#include "core/InjectionSlot.h"

using core::Array;
using core::Dictionary;
using core::Value;

namespace {

// The slot is made on first use and lives until the program ends, so setRequestTimeClock and
// createTodayString work on the same one whatever the order of static initialisation.
core::InjectionSlot<CXMLDictionaryConvertor::WallClock>& clockSlot() {
    static core::InjectionSlot<CXMLDictionaryConvertor::WallClock> clock;
    return clock;
}

// An absent field becomes empty text instead of null, so its key still appears in the demand.
Value textOrEmpty(const std::optional<std::string>& s) { return Value(s.value_or(std::string())); }

// The one key at the top becomes the root of the request; inner is moved in, not copied.
Value wrap(const char* root, Dictionary inner) {
    return Value(Dictionary{{root, Value(std::move(inner))}});
}

// Tests the kind only: an empty text passes, while null, a list or a dictionary fails. The
// pointers are followed without a check, so none may be null.
bool allTexts(std::initializer_list<const Value*> values) {
    for (const Value* v : values)
        if (!v->isString()) return false;
    return true;
}

// No info and an info without request_kind give the same result, an empty text, so the entry is
// present either way.
Value requestKindOf(const tagXMLDictionaryConverterContentsDemandAdditionalInfo* info) {
    return Value(info && info->request_kind ? *info->request_kind : std::string());
}

// Shared by the application and contents normalisers.
void applySingleListRule(Value& answer, const char* result, const char* container,
                         const char* item) {
    // Makes the item entry of the container a list, whether the answer held one item or several.
    // With "applications" holding {"application_info": {...}}, the entry becomes a list of that
    // one dictionary. An entry that is already a list stays as it is, and if result, container or
    // item is not found nothing changes.
    Value* containerValue = nullptr;
    Value* itemValue = nullptr;
    if (!CXMLDictionaryConvertor::findDictionaryKeyObject(answer, result, nullptr, nullptr)) return;
    if (!CXMLDictionaryConvertor::findDictionaryKeyObject(answer, container, &containerValue, nullptr))
        return;
    if (!CXMLDictionaryConvertor::findDictionaryKeyObject(answer, item, &itemValue, nullptr)) return;
    Dictionary* target = containerValue->dictionary();
    if (!target) return;
    if (itemValue->isDictionary()) {
        Value one = *itemValue;  // copied before the entry it lives in is replaced
        target->set(item, Value(Array{std::move(one)}));
    } else if (itemValue->isString()) {
        // A bare text carries no item entries, so it becomes an empty list and a loop over it
        // simply runs zero times.
        target->set(item, Value(Array{}));
    }
}

}  // namespace

// ---- builders -------------------------------------------------------------------------------

Value CXMLDictionaryConvertor::
    CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        const Value&, const Value&, const Value&, const Value& hardware_info,
        const tagXMLDictionalyConverterFirmwareDemandAdditionalInfo* info) {
    // Takes the place of a null info, so the lines below can read r without testing the pointer
    // each time.
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo none;
    const auto& r = info ? *info : none;
    Dictionary demand;
    // firmup_mode lives inside "hardwares", so without hardware_info both are left out, even when
    // info carries a mode.
    if (!hardware_info.isNull()) {
        Dictionary hardwares{{"hardware_info", hardware_info}};
        if (r.firmup_mode) hardwares.set("firmup_mode", Value(*r.firmup_mode));
        demand.set("hardwares", Value(std::move(hardwares)));
    }
    demand.set("revision", textOrEmpty(r.revision));
    demand.set("mac_address", textOrEmpty(r.mac_address));
    demand.set("time", Value(createTodayString()));
    demand.set("application", textOrEmpty(r.application));
    demand.set("version", textOrEmpty(r.version));
    demand.set("language", textOrEmpty(r.language));
    demand.set("type", textOrEmpty(r.type));
    demand.set("os", textOrEmpty(r.os));
    demand.set("country_code", textOrEmpty(r.country_code));
    return wrap("firmware_demand", std::move(demand));
}

Value CXMLDictionaryConvertor::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_info(
    const Value& application, const Value& application_extension, const Value& certify,
    const Value& hardware_info) {
    return CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        application, application_extension, certify, hardware_info, nullptr);
}

Value CXMLDictionaryConvertor::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
    const Value& hard_code, const Value& firmware_version, const Value& serial_no,
    const Value& languages) {
    // The three texts are required and a null Value reports that one is missing; languages is
    // optional and only adds its entry when given.
    if (!allTexts({&hard_code, &firmware_version, &serial_no})) return Value();
    Dictionary device{{"hard_code", hard_code},
                      {"firmware_version", firmware_version},
                      {"serial_no", serial_no}};
    if (!languages.isNull()) device.set("languages", Value(Dictionary{{"language_code", languages}}));
    // Returned without a root key, unlike the demands: this is a part to be placed inside one.
    return Value(std::move(device));
}

// The lenient builder: it never refuses. A value that is not text, or is missing, goes out as
// empty text, so an input holding only "version" still yields all ten entries. "constellation" is
// the exception and passes through as whatever kind it is, and a "time" in the input is ignored in
// favour of the current one.
Value CXMLDictionaryConvertor::CreatedDictionaryApplicationDemand(const Value& input) {
    Dictionary demand;
    for (const char* key : {"revision", "mac_address", "time", "application", "version",
                            "language", "type", "os", "country_code", "constellation"}) {
        std::string k = key;
        const Value& in = input[k];
        if (k == "time") demand.set(k, Value(createTodayString()));
        else if (k == "constellation") demand.set(k, in.isNull() ? Value("") : in);
        else demand.set(k, in.isString() ? in : Value(""));
    }
    return wrap("application_demand", std::move(demand));
}

// The strict counterpart of the application demand: one missing or non-text value drops everything
// built so far and returns null. Only "time", which is made here, and "request_kind", which falls
// back to empty text, may be absent from the input.
Value CXMLDictionaryConvertor::CreatedDictionaryContentsDemand(const Value& input) {
    Dictionary demand;
    for (const char* key : {"revision", "mac_address", "time", "application", "version",
                            "language", "type", "os", "country_code", "request_kind"}) {
        std::string k = key;
        const Value& in = input[k];
        if (k == "time") demand.set(k, Value(createTodayString()));
        else if (k == "request_kind") demand.set(k, in.isNull() ? Value("") : in);
        else if (!in.isString()) return Value();  // every other value is required
        else demand.set(k, in);
    }
    return wrap("contents_demand", std::move(demand));
}

Value CXMLDictionaryConvertor::
    CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstallAdditionalInfo(
        const Value& application, const Value& version, const Value& language, const Value& os,
        const Value& type, const Value& serial_no, const Value& country_code, const Value& install,
        const tagXMLDictionaryConverterContentsDemandAdditionalInfo* info) {
    // install is tested for null alone, since it is passed on as "package_id" in whatever form the
    // caller gives it; the other seven must be texts.
    if (!allTexts({&application, &version, &language, &os, &type, &serial_no, &country_code}) ||
        install.isNull())
        return Value();
    Dictionary demand{{"application", application},
                      {"version", version},
                      {"os", os},
                      {"language", language},
                      {"serial_no", serial_no},
                      {"type", type},
                      {"country_code", country_code},
                      {"install", Value(Dictionary{{"package_id", install}})},
                      {"time", Value(createTodayString())},
                      {"request_kind", requestKindOf(info)}};
    return wrap("contents_demand", std::move(demand));
}

Value CXMLDictionaryConvertor::
    CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstall(
        const Value& application, const Value& version, const Value& language, const Value& os,
        const Value& type, const Value& serial_no, const Value& country_code,
        const Value& install) {
    return CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstallAdditionalInfo(
        application, version, language, os, type, serial_no, country_code, install, nullptr);
}

Value CXMLDictionaryConvertor::CreatedDictionaryContentsDemand1(
    const Value& application, const Value& version, const Value& language, const Value& os,
    const Value& type, const Value& country_code, const Value& install,
    const tagXMLDictionaryConverterContentsDemandAdditionalInfo* info) {
    // Takes no serial_no and sends none. In its place the demand carries a constant revision and
    // MAC address, so the caller cannot set either of these.
    if (!allTexts({&application, &version, &language, &os, &type, &country_code}) ||
        install.isNull())
        return Value();
    Dictionary demand{{"application", application},
                      {"version", version},
                      {"language", language},
                      {"type", type},
                      {"os", os},
                      {"country_code", country_code},
                      {"request_kind", requestKindOf(info)},
                      {"install", Value(Dictionary{{"package_id", install}})},
                      {"time", Value(createTodayString())},
                      {"revision", Value("0001")},
                      {"mac_address", Value(kContentsDemandFixedMACAddress)}};
    return wrap("contents_demand", std::move(demand));
}

Value CXMLDictionaryConvertor::CreatedDictionaryBannerDemand(
    const Value& application, const Value& version, const Value& language, const Value& os,
    const Value& type, const Value& serial_no, const Value& country_code) {
    // One value that is not text refuses the whole demand with a null Value; empty texts are
    // accepted and sent as they are.
    if (!allTexts({&application, &version, &language, &os, &type, &serial_no, &country_code}))
        return Value();
    Dictionary demand{{"application", application}, {"version", version},
                      {"os", os},                   {"type", type},
                      {"serial_no", serial_no},     {"country_code", country_code},
                      {"language", language},       {"time", Value(createTodayString())}};
    return wrap("banner_demand", std::move(demand));
}

// Gives year, month, day, hour, minute and second as digits without separators, 14 characters for
// a four-digit year; five past nine in the morning ends in "090500". The time is that of the
// machine's own zone, and no zone is written with it.
std::string CXMLDictionaryConvertor::createTodayString() {
    // Works on a copy of the clock taken from the slot. An empty clock means the system clock.
    WallClock clock = clockSlot().get();
    std::time_t t = std::chrono::system_clock::to_time_t(clock ? clock()
                                                               : std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would use a static one shared
    // between threads.
    localtime_r(&t, &local);
    char buffer[32];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return std::string(buffer, n);
}

CXMLDictionaryConvertor::WallClock CXMLDictionaryConvertor::setRequestTimeClock(WallClock clock) {
    return clockSlot().set(std::move(clock));
}

// ---- checks ---------------------------------------------------------------------------------

bool CXMLDictionaryConvertor::isErrorResponse(const Value& answer) {
    // Looks at the top level only, unlike findDictionaryKeyObject, so an "errors" entry nested
    // deeper does not count. Its mere presence is enough, whatever it holds, so errorCode may
    // still answer null for an error response.
    const Dictionary* d = answer.dictionary();
    return d && d->contains("errors");
}

Value CXMLDictionaryConvertor::errorCode(const Value& answer) {
    // Follows errors, error_info, error_code, one level at a time. A step of the wrong kind ends
    // in null, and that includes a list of several error_info entries. The code is returned as
    // text, not converted to a number.
    const Value& errors = answer["errors"];
    if (!errors.isDictionary()) return Value();
    const Value& info = errors["error_info"];
    if (!info.isDictionary()) return Value();
    const Value& code = info["error_code"];
    return code.isString() ? code : Value();
}

// Returns the first match, or null. foundObject and parent may be null and are written only on
// success, so callers should set their own start values. Only dictionaries are entered: a key
// inside a list is not found, which is why the banner code searches each list item separately. For
// "k" in {"a": {"k": 1}, "k": 2} the answer is 2, because the outer dictionary is asked first.
Value* CXMLDictionaryConvertor::findDictionaryKeyObject(Value& object, const std::string& key,
                                                        Value** foundObject,
                                                        Dictionary** parent) {
    // Depth first, a dictionary's own key before its children, without recursion: the answer's
    // nesting is the server's to choose. Each level keeps the dictionary and the next entry to
    // enter; nothing is changed during the search, so the iterators stay valid.
    struct Level {
        Dictionary* dictionary;
        decltype(std::declval<const Dictionary&>().begin()) next;
    };
    auto enter = [&](Dictionary* d, std::vector<Level>& path) -> Value* {
        if (Value* v = d->find(key)) {
            if (foundObject) *foundObject = v;
            if (parent) *parent = d;
            return v;
        }
        path.push_back({d, d->begin()});
        return nullptr;
    };
    Dictionary* root = object.dictionary();
    if (!root) return nullptr;
    std::vector<Level> path;
    if (Value* v = enter(root, path)) return v;
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.dictionary->end()) {
            // This dictionary is used up; the loop goes on with the one that holds it, whose
            // iterator already stands on the next entry.
            path.pop_back();
            continue;
        }
        // The iterator must move on before enter is called: enter may push onto path, which can
        // reallocate it and leave level dangling. The child is fetched again by key because the
        // iterator is a const one and the caller needs a pointer it can write through.
        Value* child = level.dictionary->find((level.next++)->first);
        if (child && child->isDictionary())
            if (Value* v = enter(child->dictionary(), path)) return v;
    }
    return nullptr;
}

// Picks the reshaping by the result key found, at whatever dictionary depth, and applies at most
// one; application comes before contents, and contents before banner. An answer with none of these
// keys is left alone. IllegalConverteXMLResult_firmware_result is not reached from here and has to
// be called directly.
void CXMLDictionaryConvertor::IllegalConverteXMLResult(Value* answer) {
    if (!answer) return;
    auto has = [&](const char* key) {
        return findDictionaryKeyObject(*answer, key, nullptr, nullptr) != nullptr;
    };
    // Firmware answers are left as read: the updater walks their XML tree itself.
    if (has("firmware_result") && has("firmwares")) return;
    if (has("application_result")) IllegalConverteXMLResult_application_result(answer);
    else if (has("contents_result")) IllegalConverteXMLResult_contents_result(answer);
    else if (has("banner_result")) IllegalConverteXMLResult_banner_result(answer);
}

void CXMLDictionaryConvertor::IllegalConverteXMLResult_application_result(Value* answer) {
    if (answer) applySingleListRule(*answer, "application_result", "applications", "application_info");
}

void CXMLDictionaryConvertor::IllegalConverteXMLResult_contents_result(Value* answer) {
    if (answer) applySingleListRule(*answer, "contents_result", "contents", "contents_info");
}

// Goes further than the application and contents forms: where parts are missing it builds them, so
// that a dictionary answer ends up with a "banner_info" list to loop over. An answer that is not a
// dictionary is left untouched, as there is nowhere to put the entries.
void CXMLDictionaryConvertor::IllegalConverteXMLResult_banner_result(Value* answer) {
    if (!answer || !answer->isDictionary()) return;
    auto find = [&](const char* key) { return findDictionaryKeyObject(*answer, key, nullptr, nullptr); };
    if (find("banner_result") && find("banners") && find("banner_info")) {
        applySingleListRule(*answer, "banner_result", "banners", "banner_info");
        // Searched for only after the rule has run, since the rule may have replaced the entry by
        // a list.
        Value* infos = find("banner_info");
        if (!infos || !infos->array()) return;
        for (Value& item : *infos->array()) {
            if (!item.isDictionary()) continue;
            // The same one-or-many treatment, one level down: a single "image" dictionary becomes
            // a list of one, a text becomes an empty list, and an existing list is skipped. The
            // search starts at the item, so the images of one banner are not mistaken for those of
            // another.
            Value* images = findDictionaryKeyObject(item, "images", nullptr, nullptr);
            Value* image = findDictionaryKeyObject(item, "image", nullptr, nullptr);
            if (!images || !image || image->isArray() || !images->dictionary()) continue;
            if (image->isDictionary()) {
                Value one = *image;
                images->dictionary()->set("image", Value(Array{std::move(one)}));
            } else if (image->isString()) {
                images->dictionary()->set("image", Value(Array{}));
            }
        }
        return;
    }
    // Something is missing: make the missing containers. Each container is looked up again after
    // the one before it was put in place, so no pointer outlives a change of the answer.
    Value* result = find("banner_result");
    // A text in this place counts as missing too. {"banner_result": ""} therefore becomes
    // {"banner_result": {"banners": {"banner_info": []}}}, built from the outside in by the three
    // steps here.
    if (!result || !result->isDictionary()) {
        answer->dictionary()->set("banner_result", Value(Dictionary{}));
        result = answer->dictionary()->find("banner_result");
    }
    Value* banners = find("banners");
    if (!banners || !banners->isDictionary()) {
        result->dictionary()->set("banners", Value(Dictionary{}));
        banners = result->dictionary()->find("banners");
    }
    Value* info = find("banner_info");
    if (!info || !info->isArray()) banners->dictionary()->set("banner_info", Value(Array{}));
}

// Brings "firmware_info" and "additional_info" under "firmwares" into list form, either by sorting
// one mixed list into two or by wrapping single dictionaries.
void CXMLDictionaryConvertor::IllegalConverteXMLResult_firmware_result(Value* answer) {
    if (!answer) return;
    Value* firmwares = nullptr;
    if (!findDictionaryKeyObject(*answer, "firmware_result", nullptr, nullptr)) return;
    if (!findDictionaryKeyObject(*answer, "firmwares", &firmwares, nullptr)) return;
    Dictionary* f = firmwares->dictionary();
    if (!f) return;
    Value* info = f->find("firmware_info");
    Value* additional = f->find("additional_info");
    // Whichever of the two entries is a list is taken as the mixed one, with "firmware_info" tried
    // first.
    const Array* mixed = info && info->isArray() ? info->array()
                         : additional && additional->isArray() ? additional->array()
                                                               : nullptr;
    if (mixed) {
        // The reader puts every child of "firmwares" into one list when names repeat; the two
        // kinds are told apart by their number of entries.
        Array firmwareList, additionalList;
        // Entries of 13 go to firmware_info and entries of 14 to additional_info, in their old
        // order; sizes 13, 14, 13 give lists of two and one. An item of another size, or one that
        // is not a dictionary, is dropped, so a field added to or removed from either kind means
        // changing these numbers.
        for (const Value& item : *mixed) {
            const Dictionary* d = item.dictionary();
            if (d && d->size() == 13) firmwareList.push_back(item);
            else if (d && d->size() == 14) additionalList.push_back(item);
        }
        // Both lists hold copies and are complete before the first set, because mixed points into
        // the dictionary being changed and must not be read afterwards.
        f->set("firmware_info", Value(std::move(firmwareList)));
        f->set("additional_info", Value(std::move(additionalList)));
        return;
    }
    bool infoIsDictionary = info && info->isDictionary();
    // With no dictionary in either place there is nothing to wrap, and the answer stays as it was,
    // even if one of them is a text.
    if (!infoIsDictionary && !(additional && additional->isDictionary())) return;
    if (infoIsDictionary) {
        Value one = *info;
        f->set("firmware_info", Value(Array{std::move(one)}));
    }
    // Fetched anew because the set above changed the dictionary that the earlier pointer leads
    // into.
    additional = f->find("additional_info");
    if (additional && additional->isDictionary()) {
        Value one = *additional;
        f->set("additional_info", Value(Array{std::move(one)}));
    } else if (additional && additional->isString()) {
        // Reached only when firmware_info was a single dictionary; the text then gives way to an
        // empty list.
        f->set("additional_info", Value(Array{}));
    }
}
