/*
 * Checks a server address given on the command line, completes it with the exchange's path, and
 * feeds the list to the wizard through its request environment. The environment has to be replaced
 * before the wizard reads it.
 */
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterTestServers.h"

#include <algorithm>
#include <cctype>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "core/AsciiCase.h"

namespace {

constexpr std::string_view kExchangePath = "/ww_inform/fcache.do";

}  // namespace

std::optional<std::string> ZorDCFWUpdaterTestServerAddress(std::string_view text) {
    // Doubles as the result of the scheme test: it stays 0 when neither scheme matches.
    std::size_t authority = 0;
    for (std::string_view scheme : {"http://", "https://"})
        if (core::startsWithIgnoringAsciiCase(text, scheme)) authority = scheme.size();
    if (authority == 0) return std::nullopt;
    const std::size_t slash = text.find('/', authority);
    const std::string_view host = text.substr(authority, slash == std::string_view::npos ? slash : slash - authority);
    if (host.empty() || host.front() == ':') return std::nullopt;
    if (std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    std::string address(text.substr(0, authority + host.size()));
    address += path.empty() || path == "/" ? kExchangePath : path;
    return address;
}

void ZorDCFWUpdaterUseTestServers(const std::vector<std::string>& addresses) {
    if (addresses.empty()) return;
    ZorDCFWRequestEnvironment environment = ZorDCFWMainWindowController::requestEnvironment();
    core::Array list;
    for (const auto& a : addresses) list.emplace_back(a);
    // Wraps the previous provider, so its other entries still come through and only "TestServer"
    // is replaced.
    environment.infoDictionary = [info = environment.infoDictionary, list] {
        core::Dictionary d = info ? info() : core::Dictionary();
        d.set("TestServer", list);
        return d;
    };
    ZorDCFWMainWindowController::setRequestEnvironment(std::move(environment));
}
