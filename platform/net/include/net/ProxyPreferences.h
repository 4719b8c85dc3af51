#pragma once
// Proxy preferences: which HTTP proxy a request goes through. The user defaults "UseHTTPProxy"
// and "HTTPProxyHost" decide when "UseHTTPProxy" is present; otherwise the standard http_proxy
// environment variable is turned into the same "host:port" text. The text is then split by one
// rule: host and port must both be written ("host" alone is no proxy), an empty host is no proxy,
// and an empty or zero port means 80. Requests always set the proxy explicitly from this answer,
// so nothing is taken silently from the environment by the HTTP library.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace net {

struct HttpProxy {
    std::string host;
    int port = 80;
    friend bool operator==(const HttpProxy&, const HttpProxy&) = default;
};

struct ProxyPreferences {
    std::optional<core::Value> useHTTPProxy;   // the user default, when present
    std::optional<core::Value> httpProxyHost;  // the user default, when present
    std::optional<std::string> httpProxyEnvironment;  // http_proxy, when set
};

// "host:port" → proxy; see the rule above. A port beyond 65535 is no proxy.
std::optional<HttpProxy> splitProxyHostText(std::string_view text);

// "http://user@host:3128/" → "host:3128"; "host" → "host:" (the default port); empty → nothing.
std::optional<std::string> proxyHostTextFromEnvironment(std::string_view value);

std::optional<HttpProxy> resolveProxy(const ProxyPreferences& preferences);

// Where requests read their preferences; read anew for every request. Tests replace the reader;
// the default reads the process's user defaults and environment.
using ProxyPreferenceReader = std::function<ProxyPreferences()>;
void setProxyPreferenceReader(ProxyPreferenceReader reader);  // empty: back to the default
ProxyPreferences currentProxyPreferences();
std::optional<HttpProxy> currentProxy();

}  // namespace net
