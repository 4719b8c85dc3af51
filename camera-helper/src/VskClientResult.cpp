/*
 * Builds request results, a 32-bit code with an optional object, and turns them into a dictionary
 * and back. encodeWithCoder writes the keys "code" and "object" and initWithCoder reads the same
 * two, so both must change together. Decoding reports no error: an entry it cannot accept is
 * replaced by a default or left out.
 */
#include "Vsk/VskClientResult.h"

std::shared_ptr<VskClientResultImp> VskClientResultImp::resultWithCode(std::int32_t code) {
    return std::make_shared<VskClientResultImp>(code);
}

std::shared_ptr<VskClientResultImp> VskClientResultImp::resultWithCodeObject(std::int32_t code,
                                                                             core::Value object) {
    return std::make_shared<VskClientResultImp>(code, std::move(object));
}

std::shared_ptr<VskClientResultImp> VskClientResultImp::resultWithCodeIntValue(std::int32_t code,
                                                                               std::int32_t value) {
    return std::make_shared<VskClientResultImp>(code, core::Value(value));
}

core::Dictionary VskClientResultImp::encodeWithCoder() const {
    core::Dictionary archive;
    archive.set("code", core::Value(code_));
    if (!object_.isNull()) archive.set("object", object_);
    return archive;
}

std::shared_ptr<VskClientResultImp> VskClientResultImp::initWithCoder(const core::Dictionary& archive) {
    std::int32_t code = kVskRefused;
    if (const core::Value* c = archive.find("code")) {
        // A missing, non-integer or out-of-range code leaves kVskRefused standing. Without the
        // range test 2147483648, one past INT32_MAX, would be narrowed to a negative code.
        if (auto n = c->integer(); n && *n >= INT32_MIN && *n <= INT32_MAX) code = static_cast<std::int32_t>(*n);
    }
    core::Value object;
    if (const core::Value* o = archive.find("object")) {
        // Only the two kinds of object a request answers are taken.
        if (o->isData()) object = *o;
        else if (auto n = o->integer(); n && *n >= INT32_MIN && *n <= INT32_MAX) object = *o;
    }
    return std::make_shared<VskClientResultImp>(code, std::move(object));
}
