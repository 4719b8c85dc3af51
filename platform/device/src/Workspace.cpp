#include "dev/Workspace.h"

#include "core/AsciiCase.h"
#include "dev/Process.h"

namespace dev {

namespace {

Workspace::Opener& opener() {
    static Workspace::Opener o;
    return o;
}

bool spawnXdgOpen(const std::string& url, Workspace::Ended ended) {
    Process xdgOpen = Process::launch("xdg-open", {url});
    if (!xdgOpen) return false;
    // xdg-open returns once the browser has the address, or when the browser it started ends;
    // it is collected off the caller's thread so that a slow desktop never blocks the user
    // interface and no zombie is left behind. It exits with a failure when it found nothing to
    // open with.
    std::move(xdgOpen).collectWhenEnded([ended = std::move(ended)](int status) {
        if (ended) ended(status == 0);
    });
    return true;
}

}  // namespace

bool Workspace::isOpenableURL(std::string_view url) {
    std::size_t rest = 0;
    if (core::startsWithIgnoringAsciiCase(url, "https://"))
        rest = 8;
    else if (core::startsWithIgnoringAsciiCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ' ') return false;
    }
    return true;
}

bool Workspace::openURL(std::string_view url, Ended ended) {
    if (!isOpenableURL(url)) return false;
    std::string text(url);
    if (opener()) {
        if (!opener()(text)) return false;
        if (ended) ended(true);
        return true;
    }
    return spawnXdgOpen(text, std::move(ended));
}

bool Workspace::isOpenableFileURL(std::string_view url) {
    constexpr std::string_view scheme = "file:///";
    if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == ' ') return false;
    }
    return true;
}

bool Workspace::openFileURL(std::string_view url) {
    if (!isOpenableFileURL(url)) return false;
    std::string text(url);
    if (opener()) return opener()(text);
    return spawnXdgOpen(text, nullptr);
}

void Workspace::setOpenerForTesting(Opener o) { opener() = std::move(o); }

}  // namespace dev
