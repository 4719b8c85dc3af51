#pragma once
// The answer of every helper request: a camera-library result code and, for some requests, a data
// buffer or a number. On the bus it travels as a dictionary mirroring its archive: "code" (a 32-bit
// integer) and "object" (bytes or a number), absent when there is none.

#include <cstdint>
#include <memory>

#include "core/Object.h"
#include "core/Value.h"

inline constexpr std::int32_t kVskRefused = 0x42000;

// What a client reads of an answer.
class VskClientResult {
public:
    virtual ~VskClientResult() = default;
    virtual std::int32_t code() const = 0;
    // Data, an integer, or null.
    virtual const core::Value& object() const = 0;
    bool isSuccessed() const { return code() == 0; }
};

class VskClientResultImp : public core::Object, public VskClientResult {
public:
    VskClientResultImp() = default;  // code 0x42000, no object
    explicit VskClientResultImp(std::int32_t code) : code_(code) {}
    VskClientResultImp(std::int32_t code, core::Value object) : code_(code), object_(std::move(object)) {}

    static std::shared_ptr<VskClientResultImp> resultWithCode(std::int32_t code);
    static std::shared_ptr<VskClientResultImp> resultWithCodeObject(std::int32_t code, core::Value object);
    static std::shared_ptr<VskClientResultImp> resultWithCodeIntValue(std::int32_t code, std::int32_t value);

    std::int32_t code() const override { return code_; }
    const core::Value& object() const override { return object_; }

    // The archive: "code", and "object" only when there is one.
    core::Dictionary encodeWithCoder() const;
    // Reads an archive; a missing or mistyped "code" reads as a refusal, a missing "object" as none.
    static std::shared_ptr<VskClientResultImp> initWithCoder(const core::Dictionary& archive);

private:
    std::int32_t code_ = kVskRefused;
    core::Value object_;
};
