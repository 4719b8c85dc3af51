/*
 * Looks requests up in kRequests and derives interface names and the token by appending a suffix
 * to the bundle identifier.
 */
#include "Vsk/VskProtocol.h"

namespace vsk {

// Accepts either spelling, selector or method. The pointer leads into the table itself; it is null
// when nothing matches.
const Request* findRequest(std::string_view name) {
    for (const Request& r : kRequests) {
        if (name == r.selector || name == r.method) return &r;
    }
    return nullptr;
}

std::string clientInterfaceName(const std::string& bundleIdentifier) {
    return bundleIdentifier + kClientInterfaceSuffix;
}

std::string clientInterface(const std::string& bundleIdentifier) { return bundleIdentifier + ".VskClient"; }

std::string progressInterface(const std::string& bundleIdentifier) {
    return bundleIdentifier + ".VskProgress";
}

std::string requestToken(const std::string& bundleIdentifier, const std::string& suffix) {
    return bundleIdentifier + suffix;
}

}  // namespace vsk
