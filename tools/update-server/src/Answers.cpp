/*
 * Turns the XML of a firmware demand into plain structs and builds the matching XML answer from
 * them. readDemand() collects the devices, and firmwareAnswer() walks them in the same order,
 * adding firmware and language offers as AnswerContent asks. The caller checks Demand::valid,
 * since a body that is no demand gives an empty result and no error. errorAnswer() and
 * longLicence() stand apart and use only their arguments. No state is kept between calls, so
 * several threads may build answers at once.
 */
#include "Answers.h"

#include <algorithm>
#include <memory>

#include "net/XmlBuilder.h"
#include "net/XmlDocument.h"

namespace update_server {

using net::XmlBuilderNode;
using net::XmlNode;
using net::XmlNodeKind;

namespace {

// Joins the direct text children only; text inside nested elements is left out, and an element
// without text gives an empty string.
std::string textOf(XmlNode n) {
    std::string out;
    for (XmlNode c = n.firstChild(); c; c = c.nextSibling())
        if (c.kind() == XmlNodeKind::Text) out += c.text();
    return out;
}

// Gives the first match, passing over the white space between elements; without a match the node
// returned is empty.
XmlNode child(XmlNode n, std::string_view name) {
    for (XmlNode c = n.firstChild(); c; c = c.nextSibling())
        if (c.kind() == XmlNodeKind::Element && c.name() == name) return c;
    return {};
}

// The version the server offers for a device at the given one: one hundred above, four digits.
std::string nextVersion(const std::string& current, bool newer) {
    // Characters other than digits are skipped. "0110" becomes 110, then 210 when newer, and is
    // returned as "0210"; "9950" would reach 10050 and is held at 9999, so the result keeps four
    // digits.
    int v = 0;
    for (char c : current)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    if (newer) v = std::min(v + 100, 9999);
    std::string digits = std::to_string(v);
    // The inner min keeps the unsigned subtraction from wrapping round should there be more than
    // four digits.
    return std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

// The white space goes in front, so each field starts on a line of its own, three tabs deep.
void addText(XmlBuilderNode& parent, const char* name, const std::string& text) {
    parent.append(XmlBuilderNode::whitespace("\n\t\t\t"));
    parent.append(XmlBuilderNode::elementWithText(name, text));
}

// The order counts: the first code a body does not have yet is the one offered.
const char* const kLanguageCandidates[] = {"ITA", "DAN", "NLD", "KOR", "CHS"};

}  // namespace

Demand readDemand(std::string_view body) {
    Demand demand;
    auto doc = net::XmlDocument::parse(body);
    // Unparsable text and a foreign root element both leave valid at false. A demand without any
    // device is still valid and leads to an answer without offers.
    if (!doc || doc->rootElement().name() != "firmware_demand") return demand;
    demand.valid = true;
    XmlNode hardwares = child(doc->rootElement(), "hardwares");
    demand.firmupMode = textOf(child(hardwares, "firmup_mode"));
    for (XmlNode h = hardwares.firstChild(); h; h = h.nextSibling()) {
        if (h.kind() != XmlNodeKind::Element || h.name() != "hardware_info") continue;
        DemandDevice d;
        d.hardCode = textOf(child(h, "hard_code"));
        d.firmwareVersion = textOf(child(h, "firmware_version"));
        XmlNode defaults = child(h, "default_languages");
        for (XmlNode c = defaults.firstChild(); c; c = c.nextSibling())
            if (c.kind() == XmlNodeKind::Element && c.name() == "code") d.defaultLanguages.push_back(textOf(c));
        d.additionalLanguage = textOf(child(child(h, "additional_language"), "code"));
        demand.devices.push_back(std::move(d));
    }
    return demand;
}

std::string firmwareAnswer(const Demand& demand, const AnswerContent& content) {
    auto doc = XmlBuilderNode::document();
    auto& root = doc->append(XmlBuilderNode::element("firmware_result"));
    root.append(XmlBuilderNode::whitespace("\n\t"));
    root.append(XmlBuilderNode::elementWithText(
        "license_agreement",
        // Line breaks are written as the two characters backslash and "n", as the update servers
        // do; the updater turns them into line feeds.
        !content.licence.empty() ? content.licence
                                 : std::string("Licence for the camera firmware & its menu languages.\\n"
                                               "You may install this firmware on cameras you own. <No warranty.>")));
    root.append(XmlBuilderNode::whitespace("\n\t"));
    auto& firmwares = root.append(XmlBuilderNode::element("firmwares"));
    const std::optional<std::string> size =
        content.fileSize ? std::optional(std::to_string(*content.fileSize)) : std::nullopt;
    for (const DemandDevice& d : demand.devices) {
        // The cuts below reach up to character 7 of both strings. A device with a shorter one gets
        // no offer, and substr() cannot throw for a start beyond the end.
        if (d.hardCode.size() < 8 || d.firmwareVersion.size() < 8) continue;
        // For example, "ABCE1234" splits into maker "ABC", kind "E" and model "1234".
        const std::string maker = d.hardCode.substr(0, 3);
        const std::string kind = d.hardCode.substr(3, 1);
        const std::string model = d.hardCode.substr(4, 4);
        const std::string version = nextVersion(d.firmwareVersion.substr(4, 4), content.newerFirmware);
        // Bodies and lenses have firmware on offer; a flash never does.
        const auto offerFirmware = [&](std::optional<std::string> url) {
            // Model "1234" of kind "E" at version "0210" gives "1234_E_0210.bin". The same name
            // ends the url and fills file_name, so the two agree.
            const std::string file = model + "_" + kind + "_" + version + ".bin";
            firmwares.append(XmlBuilderNode::whitespace("\n\t\t"));
            auto& info = firmwares.append(XmlBuilderNode::element("firmware_info"));
            // Devices in firmware-update mode 0 are matched by the one-character maker code.
            addText(info, "maker_code", demand.firmupMode == "0" ? maker.substr(2, 1) : maker);
            addText(info, "model_id", model);
            addText(info, "hardware_kind", kind);
            addText(info, "version", version);
            // Three cases: no value leaves the element out, an empty string writes an empty
            // element, and a directory address gets the file name added.
            if (url) addText(info, "url", url->empty() ? *url : *url + file);
            if (size) addText(info, "file_size", *size);
            addText(info, "model_name", "Model " + model + (kind == "L" ? " lens" : " body"));
            addText(info, "detail_url", content.baseURL + "/detail/" + model + ".html");
            addText(info, "release_date", "20260101");
            addText(info, "file_name", file);
            addText(info, "firmware_type", kind == "L" ? "lens" : "body");
            addText(info, "region", "ALL");
            addText(info, "note", "");
            info.append(XmlBuilderNode::whitespace("\n\t\t"));
        };
        const std::string address = content.baseURL + "/firmware/";
        // The body gets two offers here, so a reader of the answer has to get past the unusable
        // one to find the other.
        if (content.offersWithoutAddress && kind == "E") {
            offerFirmware(std::string());  // first in the answer, before the complete one
            offerFirmware(address);
        } else if (content.offersWithoutAddress && kind == "L") {
            offerFirmware(std::nullopt);
        } else if (kind == "E" || kind == "L") {
            offerFirmware(address);
        }
        if (kind == "E" && content.language) {
            // Takes the first candidate that is neither a default language nor the additional one.
            // With ITA and DAN as defaults and NLD as additional language, the offer is KOR.
            std::string code;
            for (const char* c : kLanguageCandidates) {
                bool present = std::find(d.defaultLanguages.begin(), d.defaultLanguages.end(), c) !=
                                   d.defaultLanguages.end() ||
                               d.additionalLanguage == c;
                if (!present) {
                    code = c;
                    break;
                }
            }
            // The device has every candidate already, so there is no language to offer; its
            // firmware offer above stays in the answer.
            if (code.empty()) continue;
            const std::string file = model + "_" + code + ".bin";
            firmwares.append(XmlBuilderNode::whitespace("\n\t\t"));
            auto& info = firmwares.append(XmlBuilderNode::element("additional_info"));
            addText(info, "maker_code", maker);
            addText(info, "model_id", model);
            // The language offer carries kind "A" although it is made for a device of kind "E".
            addText(info, "hardware_kind", "A");
            addText(info, "version", "0120");
            if (!content.languageWithoutAddress) addText(info, "url", content.baseURL + "/language/" + file);
            if (size) addText(info, "file_size", *size);
            addText(info, "language_code", code);
            addText(info, "comment", "Menu language " + code);
            addText(info, "release_date", "20260101");
            addText(info, "file_name", file);
            addText(info, "model_name", "Model " + model + " body");
            addText(info, "language_name", code);
            addText(info, "region", "ALL");
            addText(info, "note", "");
            info.append(XmlBuilderNode::whitespace("\n\t\t"));
        }
    }
    firmwares.append(XmlBuilderNode::whitespace("\n\t"));
    root.append(XmlBuilderNode::whitespace("\n"));
    return doc->serialize();
}

std::string longLicence(std::size_t bytes) {
    static constexpr std::string_view kSentence =
        "The licensee may install this firmware on cameras the licensee owns and may not sell, lend or "
        "change it; the maker gives no warranty of any kind for it. ";
    std::string text;
    // The loop may run past the wanted length by less than one sentence; reserving that much more
    // avoids a reallocation.
    text.reserve(bytes + kSentence.size());
    while (text.size() < bytes) text += kSentence;
    // Cuts to the exact length, possibly in the middle of a word. A length of 0 gives an empty
    // text, which firmwareAnswer() takes as a wish for the short licence.
    text.resize(bytes);
    return text;
}

std::string errorAnswer(std::string_view code) {
    auto doc = XmlBuilderNode::document();
    auto& errors = doc->append(XmlBuilderNode::element("errors"));
    auto& info = errors.append(XmlBuilderNode::element("error_info"));
    info.append(XmlBuilderNode::elementWithText("error_code", std::string(code)));
    info.append(XmlBuilderNode::elementWithText("error_message", "request refused"));
    return doc->serialize();
}

}  // namespace update_server
