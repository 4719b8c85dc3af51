/*
 * Stands in for the helper process in tests of the handler: FakeLink passes each request to a
 * FakeHelper, which logs it, plays the next queued override for that selector if there is one, and
 * otherwise builds the reply from its FakeCamera. Tests fill in the camera and queue faults before
 * they run the code, then look at the log and the flags. Links share the helper by pointer, so the
 * log and the position in the status script carry over from one link to the next. There is no
 * locking, so requests must not overlap.
 */
#pragma once
// A scripted helper service behind the link: a model camera that answers every request the way
// the helper would, a log of what was sent and when (by the current clock), and per-request
// overrides for the faults a test needs.

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComQivHandler.h"
#include "core/Clock.h"

// The fields are read when a request arrives, so a test can change the camera between two requests
// and the next answer follows.
struct FakeCamera {
    std::vector<std::string> productIds;  // one versions entry each
    // Exactly 16 characters with its padding, the size of the product field in the inquiry answer.
    std::string inquiryProduct = "  ZD-100 BODY   ";
    std::vector<std::uint16_t> operations{0x1001, 0x1002, 0x9119, 0x9125};
    std::uint32_t firmUpMode = 0;
    // Wire type -> slots (4 ASCII bytes each, a code or a version).
    std::map<std::uint32_t, std::vector<std::string>> languages;
    // Must not be empty, because the last index is computed as size() - 1.
    std::vector<std::uint32_t> statusScript{2};  // answers of the status polls; the last repeats
    std::uint32_t cameraCount = 1;
};

struct SentRequest {
    std::string selector;
    ipc::Arguments args;  // without the token
    core::TimePoint at;
};

class FakeHelper {
public:
    using Answer = ipc::Result<std::shared_ptr<VskClientResultImp>>;
    using Override = std::function<Answer(const ipc::Arguments&)>;

    FakeCamera camera;
    std::vector<SentRequest> sent;
    std::map<std::string, std::deque<Override>> overrides;  // used once each, in order
    // Called for a transfer request that has no override, after it is logged and before it is
    // answered, so a test can act while the transfer is under way.
    std::function<void(const ipc::Arguments&)> duringTransfer;
    bool quitCalled = false;

    void failNext(const std::string& selector, std::int32_t code) {
        overrides[selector].push_back([code](const ipc::Arguments&) -> Answer {
            return VskClientResultImp::resultWithCode(code);
        });
    }
    // The helper is gone from that request on, as the real link then reports itself lost.
    void linkFailsAt(const std::string& selector) {
        // The flag is set when the request arrives, not when the fault is queued. The override
        // keeps a pointer to this object, so the helper must stay in place while one is pending.
        // Later requests without an override are still answered as usual.
        overrides[selector].push_back([this](const ipc::Arguments&) -> Answer {
            linkLost = true;
            return ipc::Error{ipc::kErrorNoReply, "helper gone"};
        });
    }
    bool linkLost = false;
    std::vector<std::string> selectors() const {
        std::vector<std::string> s;
        for (const auto& r : sent) s.push_back(r.selector);
        return s;
    }
    std::size_t count(const std::string& selector) const {
        std::size_t n = 0;
        for (const auto& r : sent) n += r.selector == selector;
        return n;
    }

    // Writes a 32-bit count, then for each identifier a length byte, two bytes per character and a
    // two-byte zero. The length includes that final zero: "AB" becomes 03 41 00 42 00 00 00. One
    // byte for the length limits an identifier to 254 characters.
    static core::Data versionsDataset(const std::vector<std::string>& ids) {
        core::Data d;
        put32(d, std::uint32_t(ids.size()));
        for (const auto& id : ids) {
            d.push_back(std::uint8_t(id.size() + 1));
            for (char c : id) {
                d.push_back(std::uint8_t(c));
                d.push_back(0);
            }
            d.push_back(0);
            d.push_back(0);
        }
        return d;
    }
    // The description is written in the same form as the identifiers of the versions dataset. Each
    // operation code follows with its low byte first, so 0x9119 is sent as 19 91.
    static core::Data deviceInfoDataset(const std::vector<std::uint16_t>& ops, const std::string& description) {
        core::Data d = {100, 0, 10, 0, 0, 0, 100, 0};
        d.push_back(std::uint8_t(description.size() + 1));
        for (char c : description) {
            d.push_back(std::uint8_t(c));
            d.push_back(0);
        }
        d.push_back(0);
        d.push_back(0);
        d.push_back(0);  // functional mode
        d.push_back(0);
        put32(d, std::uint32_t(ops.size()));
        for (auto op : ops) {
            d.push_back(std::uint8_t(op));
            d.push_back(std::uint8_t(op >> 8));
        }
        return d;
    }
    // The count is passed in because it is not always the number of slots. A text shorter than
    // four bytes is filled up with zeros and a longer one is cut, so "EN" gives 45 4E 00 00.
    static core::Data languageData(const std::vector<std::string>& slots, std::uint32_t count) {
        core::Data d;
        put32(d, count);
        for (const auto& s : slots) {
            char slot[4] = {0, 0, 0, 0};
            std::memcpy(slot, s.data(), std::min<std::size_t>(4, s.size()));
            d.insert(d.end(), slot, slot + 4);
        }
        return d;
    }
    // Lowest byte first: 0x12345678 is written as 78 56 34 12.
    static void put32(core::Data& d, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(std::uint8_t(v >> (8 * i)));
    }

    Answer answer(const std::string& selector, const ipc::Arguments& args) {
        // Logged before the overrides are looked at, so requests that are made to fail are counted
        // too.
        sent.push_back({selector, args, core::now()});
        if (auto o = overrides.find(selector); o != overrides.end() && !o->second.empty()) {
            // Taken out of the queue before it runs, so an override may queue another one for the
            // same selector without disturbing itself.
            Override f = std::move(o->second.front());
            o->second.pop_front();
            return f(args);
        }
        auto arg = [&](std::size_t i) -> std::int64_t {
            // A missing argument, or one that is not an integer, reads as 0, so a malformed
            // request gets an answer and does not index past the end.
            return i < args.size() ? args[i].toInteger().value_or(0) : 0;
        };
        // Answers with exactly the number of bytes asked for. For a dataset of 20 bytes, a request
        // for 4 returns just the leading count and a request for 32 ends in 12 zeros; a negative
        // size gives no bytes.
        auto sized = [&](core::Data full, std::int64_t size) {
            full.resize(std::size_t(std::max<std::int64_t>(0, size)), 0);
            return VskClientResultImp::resultWithCodeObject(0, core::Value(std::move(full)));
        };
        if (selector == "versionsWithCameraNo:requestSize:token:") return sized(versionsDataset(camera.productIds), arg(1));
        if (selector == "inquiryWithCameraNo:token:") {
            // The answer is 36 spaces with the product name copied in from offset 16, at most 16
            // bytes of it, so a shorter name stays padded with spaces.
            core::Data d(36, ' ');
            std::memcpy(d.data() + 16, camera.inquiryProduct.data(), std::min<std::size_t>(16, camera.inquiryProduct.size()));
            return VskClientResultImp::resultWithCodeObject(0, core::Value(d));
        }
        if (selector == "deviceInfoWithCameraNo:requestSize:token:")
            return sized(deviceInfoDataset(camera.operations, "zor.dc: 1.0"), arg(1));
        if (selector == "firmwareUpdateModeWithCameraNo:token:")
            return VskClientResultImp::resultWithCodeIntValue(0, std::int32_t(camera.firmUpMode));
        if (selector == "languageCodeWithCameraNo:type:requestSize:token:") {
            auto list = camera.languages.find(std::uint32_t(arg(1)));
            // A type the camera has no entry for is an error, unlike a type with an empty list,
            // which answers a count of 0.
            if (list == camera.languages.end()) return VskClientResultImp::resultWithCode(0x42005);
            const std::uint32_t wire = std::uint32_t(arg(1));
            // For this type the slots come in pairs and the count is that of the pairs: four slots
            // are announced as 2, while any other type announces them as 4.
            const std::uint32_t n = std::uint32_t(wire == 0x8001 ? list->second.size() / 2 : list->second.size());
            return sized(languageData(list->second, n), arg(2));
        }
        if (selector == "cameraCountWithPidArray:token:")
            return VskClientResultImp::resultWithCodeIntValue(0, std::int32_t(camera.cameraCount));
        if (selector == "firmwareStatusWithCameraNo:token:") {
            // With the script {1, 2} three polls answer 1, 2 and 2. The index is not reset when a
            // test replaces the script, so a new one is entered at the position already reached.
            std::size_t i = std::min(statusIndex_++, camera.statusScript.size() - 1);
            return VskClientResultImp::resultWithCodeIntValue(0, std::int32_t(camera.statusScript[i]));
        }
        if (selector.rfind("transFirmware", 0) == 0 && duringTransfer) duringTransfer(args);
        // A null result without an error, a case the caller has to handle before it looks at a
        // code.
        if (selector == "unmountDeviceWithCameraNo:token:") return std::shared_ptr<VskClientResultImp>();
        // Any other selector succeeds, so a request with an unexpected name is noticed through the
        // log and not through its answer.
        return VskClientResultImp::resultWithCode(0);
    }

private:
    std::size_t statusIndex_ = 0;
};

class FakeLink final : public ZorDCComQivLink {
public:
    explicit FakeLink(std::shared_ptr<FakeHelper> helper) : helper_(std::move(helper)) {}
    ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector, ipc::Arguments args) override {
        return helper_->answer(selector, args);
    }
    void quit() override { helper_->quitCalled = true; }
    bool isLost() const override { return helper_->linkLost; }

private:
    // Shared with the test, which can still read the log after the link is gone.
    std::shared_ptr<FakeHelper> helper_;
};
