/*
 * Works out which HTTP proxy to use, if any. currentProxy gathers the raw settings, from an
 * injected reader or from the user defaults and the environment, and resolveProxy turns them into
 * a host and port. Both sources are first brought to the same "host:port" text, so
 * splitProxyHostText is the one place that parses it.
 */
#include "net/ProxyPreferences.h"

#include <cstdlib>
#include "core/InjectionSlot.h"
#include "core/UserDefaults.h"

namespace net {

namespace {

core::InjectionSlot<ProxyPreferenceReader>& readerSlot() {
    static core::InjectionSlot<ProxyPreferenceReader> reader;
    return reader;
}

ProxyPreferences defaultPreferences() {
    ProxyPreferences p;
    core::UserDefaults& defaults = core::UserDefaults::standardUserDefaults();
    // A missing entry leaves the field empty, which lets resolveProxy tell "not set" from
    // "switched off".
    if (core::Value use = defaults.objectForKey("UseHTTPProxy"); !use.isNull()) p.useHTTPProxy = use;
    if (core::Value host = defaults.objectForKey("HTTPProxyHost"); !host.isNull()) p.httpProxyHost = host;
    if (const char* env = std::getenv("http_proxy"); env != nullptr) p.httpProxyEnvironment = env;
    return p;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<HttpProxy> splitProxyHostText(std::string_view text) {
    std::size_t colon = text.find(':');
    // The colon is required, even with no port after it.
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    // Only the second component is the port: "h:1:2" uses port 1.
    if (std::size_t next = rest.find(':'); next != std::string_view::npos) rest = rest.substr(0, next);
    if (host.empty()) return std::nullopt;
    std::size_t i = 0;
    while (i < rest.size() && isSpace(rest[i])) ++i;
    long port = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        port = port * 10 + (rest[i] - '0');
        // Checking after each digit keeps `port` small, so a long run of digits cannot overflow
        // it.
        if (port > 65535) return std::nullopt;
    }
    // No digits and an explicit zero both end here: "h:" and "h:0" give port 80. Parsing stops at
    // the first other character, so "h: 8080x" gives 8080.
    if (port == 0) port = 80;
    return HttpProxy{std::string(host), int(port)};
}

std::optional<std::string> proxyHostTextFromEnvironment(std::string_view value) {
    if (std::size_t scheme = value.find("://"); scheme != std::string_view::npos)
        value = value.substr(scheme + 3);
    if (std::size_t slash = value.find('/'); slash != std::string_view::npos)
        value = value.substr(0, slash);
    // Credentials have no place in the preference text; the host follows the last "@".
    if (std::size_t at = value.rfind('@'); at != std::string_view::npos) value = value.substr(at + 1);
    if (value.empty()) return std::nullopt;
    std::string text(value);
    // splitProxyHostText rejects text without a colon; "proxy" becomes "proxy:" and so gets port
    // 80.
    if (text.find(':') == std::string::npos) text += ':';
    return text;
}

std::optional<HttpProxy> resolveProxy(const ProxyPreferences& preferences) {
    std::optional<std::string> hostText;
    // Once the preference is set it decides alone: switched off, unreadable as a boolean or
    // lacking a host, it means no proxy, and the environment is not consulted.
    if (preferences.useHTTPProxy) {
        std::optional<bool> use = preferences.useHTTPProxy->toBool();
        if (!use || !*use) return std::nullopt;
        if (!preferences.httpProxyHost || !preferences.httpProxyHost->string()) return std::nullopt;
        // The preference holds at most 255 characters; anything beyond was never stored.
        hostText = preferences.httpProxyHost->string()->substr(0, 255);
    } else if (preferences.httpProxyEnvironment) {
        hostText = proxyHostTextFromEnvironment(*preferences.httpProxyEnvironment);
    }
    if (!hostText) return std::nullopt;
    return splitProxyHostText(*hostText);
}

void setProxyPreferenceReader(ProxyPreferenceReader reader) { readerSlot().set(std::move(reader)); }

ProxyPreferences currentProxyPreferences() {
    ProxyPreferenceReader reader = readerSlot().get();
    return reader ? reader() : defaultPreferences();
}

std::optional<HttpProxy> currentProxy() { return resolveProxy(currentProxyPreferences()); }

}  // namespace net
