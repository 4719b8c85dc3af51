// Property-list bytes from files the user can edit (defaults, switch files): reading must hold on
// anything, and whatever reads back must serialise and read back the same in binary form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/PropertyList.h"

namespace {

// Equality, with the slack libplist 2.2 has for binary dates: a microsecond of rounding, and the
// sign of a date within the second before its epoch.
bool same(const core::Value& a, const core::Value& b) {
    if (a.isDate() && b.isDate()) {
        constexpr std::int64_t kEpoch = 978307200000000;
        std::int64_t x = a.date()->microsecondsSinceEpoch - kEpoch;
        std::int64_t y = b.date()->microsecondsSinceEpoch - kEpoch;
        return std::llabs(x - y) <= 1 || (std::llabs(x) < 1000000 && std::llabs(x + y) <= 1);
    }
    if (a.isArray() && b.isArray()) {
        if (a.array()->size() != b.array()->size()) return false;
        for (std::size_t i = 0; i < a.array()->size(); ++i)
            if (!same((*a.array())[i], (*b.array())[i])) return false;
        return true;
    }
    if (a.isDictionary() && b.isDictionary()) {
        if (a.dictionary()->keys() != b.dictionary()->keys()) return false;
        for (const auto& [key, value] : *a.dictionary())
            if (!same(value, b[key])) return false;
        return true;
    }
    return a == b;
}

bool hasNaN(const core::Value& v) {
    if (const double* d = v.real()) return std::isnan(*d);
    if (const core::Array* a = v.array())
        for (const auto& item : *a)
            if (hasNaN(item)) return true;
    if (const core::Dictionary* d = v.dictionary())
        for (const auto& entry : *d)
            if (hasNaN(entry.second)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = core::propertyListFromData(std::span(data, size));
    if (!value) return 0;
    (void)core::propertyListToXML(*value);
    auto binary = core::propertyListToBinary(*value);
    if (!binary) return 0;
    auto again = core::propertyListFromData(*binary);
    if (!again || (!hasNaN(*value) && !same(*again, *value))) std::abort();
    return 0;
}
