#pragma once
// Conversion between core::Value and D-Bus message contents, driven by a signature.
//
// Integers of every width are core integers; "ay" is data; "a{sv}" (and any dictionary with string
// keys) a core dictionary; other arrays and structs core arrays; "h" an ipc::FileHandle in the
// value's object slot. A variant written from a value takes the natural type of that value
// (integer "x", real "d", string "s", data "ay", array "av", dictionary "a{sv}"), or the type a
// TypedValue names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sdbus-c++/Message.h>

#include "core/Value.h"

namespace ipc::detail {

// Splits a signature into its complete types; empty when the signature is malformed.
std::vector<std::string> splitSignature(std::string_view signature, bool* ok = nullptr);

// Appends value as `type`; throws MarshalError when the value does not fit the type.
void write(sdbus::Message& message, std::string_view type, const core::Value& value);

// Reads the next complete value, whatever its type; throws MarshalError at the end of the data.
core::Value read(sdbus::Message& message);

// Reads every remaining value of the message.
std::vector<core::Value> readAll(sdbus::Message& message);

// Reads the basic values of the message and the lengths of its arrays of fixed-size elements,
// skipping every container; the message is rewound afterwards.
void preview(sdbus::Message& message, std::vector<core::Value>& basics,
             std::vector<std::optional<std::size_t>>& arrayLengths);

// The signature under which a value travels inside a variant.
std::string variantSignature(const core::Value& value);

struct MarshalError {
    std::string message;
};

}  // namespace ipc::detail
