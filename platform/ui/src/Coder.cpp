#include "ui/Coder.h"

#include <cstdlib>
#include <sstream>

namespace ui {

std::string Coder::string(const std::string& key, const std::string& fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) return *s;
    if (auto i = v.integer()) return std::to_string(*i);
    return fallback;
}

long Coder::integer(const std::string& key, long fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        char* end = nullptr;
        long r = std::strtol(s->c_str(), &end, 0);
        return end && *end == '\0' && !s->empty() ? r : fallback;
    }
    return long(v.toInteger().value_or(fallback));
}

double Coder::real(const std::string& key, double fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        char* end = nullptr;
        double r = std::strtod(s->c_str(), &end);
        return end && *end == '\0' && !s->empty() ? r : fallback;
    }
    return v.toReal().value_or(fallback);
}

bool Coder::boolean(const std::string& key, bool fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        if (*s == "YES" || *s == "yes" || *s == "true" || *s == "1") return true;
        if (*s == "NO" || *s == "no" || *s == "false" || *s == "0") return false;
        return fallback;
    }
    return v.toBool().value_or(fallback);
}

gfx::Rect Coder::rect(const std::string& key, gfx::Rect fallback) const {
    auto s = properties_[key].string();
    if (!s) return fallback;
    std::istringstream in(*s);
    double x, y, w, h;
    if (!(in >> x >> y >> w >> h)) return fallback;
    return {x, y, w, h};
}

gfx::Size Coder::size(const std::string& key, gfx::Size fallback) const {
    auto s = properties_[key].string();
    if (!s) return fallback;
    std::istringstream in(*s);
    double w, h;
    if (!(in >> w >> h)) return fallback;
    return {w, h};
}

gfx::ImagePtr Coder::image(const std::string& key) const {
    auto s = properties_[key].string();
    if (!s || !images_) return nullptr;
    return images_(*s);
}

core::Value Coder::decodeObject() {
    if (next_ >= extras_.size()) return {};
    return extras_[next_++];
}

std::shared_ptr<core::Object> Coder::child(const std::string& name) {
    auto it = children_.find(name);
    if (it == children_.end()) return nullptr;
    if (!it->second.done) {
        it->second.done = true;
        it->second.object = it->second.decode ? it->second.decode() : nullptr;
    }
    return it->second.object;
}

}  // namespace ui
