/*
 * Implements a dictionary that keeps insertion order, and the conversions and lookups of a variant
 * value. Small dictionaries are scanned; from kIndexFrom entries on, index_ maps each key to its
 * position in entries_. An empty index_ means scan, so every change to entries_ must keep the two
 * in step.
 */
#include "core/Value.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {
// Returned by reference for failed lookups, so chains such as v["a"]["b"] work even when "a" is
// missing.
const Value kNull;
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

const Value* Dictionary::find(std::string_view key) const {
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Dictionary::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Dictionary*>(this)->find(key));
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : kNull;
}

// Replacing a value keeps the key's place in the order. For a new key, the size before the append
// is its position, and the index takes the key before it is moved away.
void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    if (!index_.empty()) index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    if (index_.empty() && entries_.size() >= kIndexFrom) rebuildIndex();
}

bool Dictionary::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    // Every later entry has moved down one place, so the indexed positions are out of date.
    rebuildIndex();
    return true;
}

void Dictionary::rebuildIndex() {
    index_.clear();
    if (entries_.size() < kIndexFrom) return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

bool operator==(const Dictionary& a, const Dictionary& b) {
    // Equality of contents; the order of keys does not matter for it.
    if (a.size() != b.size()) return false;
    // Keys are unique and the sizes equal, so checking one direction is enough.
    for (const auto& [k, v] : a.entries_) {
        const Value* other = b.find(k);
        if (!other || !(*other == v)) return false;
    }
    return true;
}

std::shared_ptr<Object> Value::object() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    return nullptr;
}

std::optional<std::int64_t> Value::toInteger() const {
    if (auto i = integer()) return *i;
    if (auto d = real()) {
        // The bounds lie just inside the 64-bit range, about 9.22e18, so the cast is defined. It
        // drops the fraction: -2.7 gives -2.
        if (!std::isfinite(*d) || *d >= 9.2e18 || *d <= -9.2e18) return std::nullopt;
        return std::int64_t(*d);
    }
    if (auto b = boolean()) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<double> Value::toReal() const {
    if (auto d = real()) return *d;
    if (auto i = integer()) return double(*i);
    if (auto b = boolean()) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<bool> Value::toBool() const {
    if (auto b = boolean()) return *b;
    if (auto i = integer()) return *i != 0;
    if (auto d = real()) return *d != 0.0;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    if (auto d = dictionary()) return (*d)[key];
    return kNull;
}

// The variants must hold the same alternative, so integer 1 differs from real 1.0; objects are
// equal only if they are the same object.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

}  // namespace core
