#include "ZorDCFWUpdater/ZorDCComQivHandler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "CameraText.h"
#include "CameraWait.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/ZorDCComLib.h"
#include "core/Bytes.h"
#include "core/ReleasePool.h"
#include "core/Utf8.h"
#include "dev/PtpCodes.h"
#include "dev/PtpDeviceInfo.h"

namespace {

using core::Value;
using Answer = std::shared_ptr<VskClientResultImp>;

// The modal session of the transfer in progress, pumped by the progress object.
const ZorDCPumpInvocation* sModalSession = nullptr;

struct ModalSessionScope {
    explicit ModalSessionScope(const ZorDCPumpInvocation& session) { sModalSession = &session; }
    ~ModalSessionScope() { sModalSession = nullptr; }
};

const core::Data* dataOf(const Answer& a) { return a ? a->object().data() : nullptr; }
bool succeeded(const Answer& a) { return a && a->isSuccessed(); }
std::int32_t codeOf(const Answer& a) { return a ? a->code() : kVskRefused; }
std::int64_t numberOf(const Answer& a) {
    if (!a) return 0;
    return a->object().toInteger().value_or(0);
}
std::uint32_t countOf(const Answer& a) {
    const core::Data* d = dataOf(a);
    return d ? core::ByteReader(*d).u32At(0).value_or(0) : 0;
}

// The handler has no link, or the link itself failed: the helper ended, stopped answering, or the
// bus went away. No code of the camera's can say that, so it has a code of its own.
constexpr std::int32_t kNoLink = -1;
constexpr std::int32_t kInvalidArgument = kZorQivInvalidArgument;
// The camera's answers as the library passes them on.
constexpr std::int32_t kDeviceBusy = kZorQivResponseBase + dev::ptp::response::kDeviceBusy;
constexpr std::int32_t kSessionAlreadyOpen = kZorQivResponseBase + dev::ptp::response::kSessionAlreadyOpen;

}  // namespace

std::int32_t ZorDCComQivHandlerProgress::doProgressWithCurrentValue(std::uint32_t, std::uint32_t) {
    if (sModalSession && *sModalSession) (*sModalSession)();
    return 0;
}

std::shared_ptr<ZorDCComQivHandler> ZorDCComQivHandler::create(const ZorDCComQivLaunchOptions& options) {
    auto bus = ipc::Connection::session();
    if (!bus) {
        // Without the bus no helper can be started or reached. That is no absent camera: the
        // handler stands without a link, so the camera steps report the missing link as such.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        std::cerr << "zordc-fwupdater: the session bus "
                  << (address && *address ? std::string("at ") + address
                                          : std::string("(DBUS_SESSION_BUS_ADDRESS is not set)"))
                  << " cannot be reached (" << bus.error().message << "); the camera helper cannot be started\n";
        return core::make<ZorDCComQivHandler>(nullptr);
    }
    auto link = ZorDCComQivBusLink::open(std::move(*bus), options, &ZorDCComQivHandlerProgress::doProgressWithCurrentValue);
    if (!link) return nullptr;
    return createWithLink(std::move(link));
}

std::shared_ptr<ZorDCComQivHandler> ZorDCComQivHandler::createWithLink(std::unique_ptr<ZorDCComQivLink> link) {
    if (!link) return nullptr;
    return core::make<ZorDCComQivHandler>(std::move(link));
}

ZorDCComQivHandler::~ZorDCComQivHandler() {
    if (client_ && isSessionOpened_) (void)client_->request("closeSessionWithCameraNo:closeMode:token:", {Value(0), Value(0)});
    exitDSCLib();
}

void ZorDCComQivHandler::abandon() {
    if (client_) client_->abandon(isSessionOpened_);
    isSessionOpened_ = false;
    client_.reset();
}

bool ZorDCComQivHandler::exitDSCLib() {
    if (client_) client_->quit();
    client_.reset();
    return true;
}

core::Data ZorDCComQivHandler::productIdentifierList(const std::vector<std::uint32_t>& pids) {
    core::Data d(4 + 4 * pids.size());
    const std::uint32_t n = std::uint32_t(pids.size());
    std::memcpy(d.data(), &n, 4);
    for (std::size_t i = 0; i < pids.size(); ++i) std::memcpy(d.data() + 4 + 4 * i, &pids[i], 4);
    return d;
}

std::uint32_t ZorDCComQivHandler::scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) {
    clearError(error);
    if (pids.empty()) return 0;
    if (!client_) {
        setError(error, kNoLink);
        return 0;
    }
    auto answer = client_->request("cameraCountWithPidArray:token:", {Value(productIdentifierList(pids))});
    if (!answer) {
        setError(error, kNoLink);
        return 0;
    }
    if (!succeeded(*answer)) {
        setError(error, *answer ? (*answer)->code() : 0);
        return 0;
    }
    return std::uint32_t(std::max<std::int64_t>(0, numberOf(*answer)));
}

bool ZorDCComQivHandler::openSessionWithCameraNo(std::uint32_t cameraNo, ZorDCErrorOut error) {
    clearError(error);
    if (!client_) {
        setError(error, kNoLink);
        return false;
    }
    (void)client_->request("unmountDeviceWithCameraNo:token:", {Value(std::int32_t(cameraNo))});
    auto answer = client_->request("openSessionWithCameraNo:token:", {Value(std::int32_t(cameraNo))});
    // No answer at all must still stop the detection with an alert.
    if (!answer || !*answer) {
        setError(error, kNoLink);
        return false;
    }
    const std::int32_t code = (*answer)->code();
    if (code == 0 || code == kSessionAlreadyOpen) {
        isSessionOpened_ = true;
        return true;
    }
    setError(error, code);
    return false;
}

void ZorDCComQivHandler::closeSessionWithCameraNo(std::uint32_t cameraNo) {
    if (client_)
        (void)client_->request("closeSessionWithCameraNo:closeMode:token:", {Value(std::int32_t(cameraNo)), Value(0)});
    isSessionOpened_ = false;
    zordc::cameraSleep(2.0);
}

bool ZorDCComQivHandler::changeToZRPTPConnectionWithCameraNo(std::uint32_t cameraNo, bool waitUntilDone,
                                                             const ZorDCPumpInvocation& pump, ZorDCErrorOut error) {
    clearError(error);
    if (!client_) {
        setError(error, kNoLink);
        return false;
    }
    auto answer = client_->request("storageChangePIDWithCameraNo:connectionMode:token:",
                                   {Value(std::int32_t(cameraNo)), Value(0u)});
    pumpOnce(pump);
    if (!answer) {
        setError(error, kNoLink);
        return false;
    }
    if (!succeeded(*answer)) {
        setError(error, *answer ? (*answer)->code() : 0);
        return false;
    }
    if (!waitUntilDone) return true;

    const core::Data list = productIdentifierList({zorcam::kUpdaterProductId});
    bool lastSucceeded = false;
    bool linkFailed = false;
    zordc::waitForCameraScan(
        [&] {
            auto count = client_->request("cameraCountWithPidArray:token:", {Value(list)});
            linkFailed = !count;
            lastSucceeded = count && succeeded(*count);
            return count && numberOf(*count) > 0;
        },
        [&] {
            pumpOnce(pump);
            // Ten seconds of asking a helper that has gone would only delay the alert, and an
            // application asked to end waits for no camera.
            return !linkFailed && !zordc::applicationIsEnding();
        });
    if (linkFailed) setError(error, kNoLink);
    return lastSucceeded;
}

// ---- Device reading ----

std::optional<std::string> ZorDCComQivHandler::modelNameWithInquiry(const std::optional<core::Data>& inquiry) {
    if (!inquiry) return std::nullopt;
    const core::Data& d = *inquiry;
    if (d.size() <= 16) return std::string();
    std::string field(d.begin() + 16, d.begin() + long(std::min<std::size_t>(d.size(), 32)));
    if (!core::isValidUtf8(field)) return std::nullopt;
    return zordc::trimWhitespace(field);
}

ZorDCOperationCodes ZorDCComQivHandler::supportedOperationsArrayFromGetDeviceInfoDataset(const core::Data& d) {
    ZorDCOperationCodes codes;
    const auto at = dev::ptp::deviceInfoFieldOffset(d, dev::ptp::DeviceInfoField::OperationsSupported);
    if (!at) return codes;
    core::ByteReader in(d);
    in.seek(*at);
    const std::uint32_t m = *in.u32();
    // A count beyond the data gives the codes that are there.
    for (std::uint64_t i = 0; i < m; ++i) {
        auto code = in.u16();
        if (!code) break;
        codes.push_back(*code);
    }
    return codes;
}

ZorDCDeviceList ZorDCComQivHandler::deviceInfoArrayWithGetVersionsDataset(const core::Data& d,
                                                                         const std::optional<core::Data>& inquiry) {
    ZorDCDeviceList records;
    core::ByteReader in(d);
    const auto count = in.u32();
    if (!count) return records;
    for (std::uint32_t entry = 0; entry < *count; ++entry) {
        if (in.remaining() < 2) break;  // the length byte is the last byte, or beyond
        const std::uint64_t n = *in.u8();
        if (n == 0) continue;
        const auto text = in.bytes(2 * n);
        if (!text) break;
        const std::span<const std::uint8_t> units = *text;
        std::size_t used = 0;
        while (used + 1 < units.size() && (units[used] | units[used + 1]) != 0) used += 2;
        // The camera's text is little-endian UTF-16.
        ZorDCComProductID id = ZorDCComProductID::parse(
            core::encodeUtf8(zordc::decodeUtf16(units.data(), used, std::endian::little)));

        using Info = ZorDCComDeviceInfo;
        const std::string kind = id.hardwareKind.value_or(std::string());
        const std::int32_t type = kind == "E"   ? Info::kDeviceBody
                                  : kind == "L" ? Info::kDeviceLens
                                  : kind == "F" ? Info::kDeviceFlash
                                                : 0;
        if (type == 0) continue;
        auto record = Info::initWithProductID(std::move(id), kZorDCComHandlerQiv, type);
        record->setModelName(type == Info::kDeviceBody ? modelNameWithInquiry(inquiry)
                                                       : std::optional<std::string>("---"));
        records.push_back(record);
    }
    return records;
}

std::optional<ZorDCDeviceList> ZorDCComQivHandler::deviceInfoWithCameraNo(std::uint32_t cameraNo,
                                                                          const ZorDCPumpInvocation& pump,
                                                                          ZorDCErrorOut error) {
    clearError(error);
    const Value camera{std::int32_t(cameraNo)};
    std::optional<ZorDCDeviceList> records;
    if (!client_) {
        setError(error, kNoLink);
        return records;
    }
    auto ask = [&](const char* selector, ipc::Arguments args) -> Answer {
        auto answer = client_->request(selector, std::move(args));
        if (!answer) throw ZorDCComQivHandlerException(kNoLink);
        return *answer;
    };
    auto fail = [](const Answer& answer) {
        throw ZorDCComQivHandlerException(answer ? std::optional(answer->code()) : std::nullopt);
    };
    try {
        Answer count = ask("versionsWithCameraNo:requestSize:token:", {camera, Value(4)});
        pumpOnce(pump);
        const std::uint32_t n = countOf(count);
        if (!succeeded(count) || std::int32_t(n) <= 0) fail(count);
        if (n > kMaximumDeviceCount) throw ZorDCComQivHandlerException(kVskRefused);

        Answer versions = ask("versionsWithCameraNo:requestSize:token:", {camera, Value(std::int32_t(4 + 512 * n))});
        pumpOnce(pump);
        if (!succeeded(versions)) fail(versions);

        Answer inquiry = ask("inquiryWithCameraNo:token:", {camera});
        pumpOnce(pump);
        if (!succeeded(inquiry) || !dataOf(inquiry)) fail(inquiry);

        const core::Data empty;
        records = deviceInfoArrayWithGetVersionsDataset(dataOf(versions) ? *dataOf(versions) : empty, *dataOf(inquiry));

        Answer info = ask("deviceInfoWithCameraNo:requestSize:token:", {camera, Value(0x10000)});
        pumpOnce(pump);
        if (!succeeded(info) || !dataOf(info)) fail(info);
        const ZorDCOperationCodes operations = supportedOperationsArrayFromGetDeviceInfoDataset(*dataOf(info));

        for (const auto& record : *records) {
            core::ReleasePool pool;
            record->setCameraNo(cameraNo);
            Answer mode = ask("firmwareUpdateModeWithCameraNo:token:", {camera});
            if (succeeded(mode)) record->setFirmUpMode(std::uint32_t(numberOf(mode)));
            record->setSupportedOperationsArray(operations);
        }

        auto body = ZorDCComDeviceInfo::deviceInfoWithDeviceType(ZorDCComDeviceInfo::kDeviceBody, *records);
        if (body) storeLanguages(body, pump, error);
    } catch (const ZorDCComQivHandlerException& e) {
        setError(error, e.errCode().value_or(0));
    }
    return records;
}

// ---- Menu-language lists ----

ZorDCLanguageCodes ZorDCComQivHandler::arrayWithLanguageCodeArrayData(const std::optional<core::Data>& data) {
    ZorDCLanguageCodes codes;
    if (!data) return codes;
    const std::uint64_t slots = data->size() / 4;
    if (slots == 0) return codes;
    const std::uint64_t count = *core::ByteReader(*data).u32At(0);
    const std::uint64_t last = std::min(count, slots - 1);
    for (std::uint64_t s = 1; s <= last; ++s) {
        const std::uint8_t* p = data->data() + 4 * s;
        std::string code;
        if (p[0] && p[1] && p[2])
            code.assign(reinterpret_cast<const char*>(p), 3);
        else
            code.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 4));
        if (!code.empty()) codes.push_back(std::move(code));
    }
    return codes;
}

std::optional<ZorDCLanguageCodes> ZorDCComQivHandler::languagesWithDeviceInfo(
    const std::shared_ptr<ZorDCComDeviceInfo>& device, std::int32_t type, const ZorDCPumpInvocation& pump,
    ZorDCErrorOut error) {
    clearError(error);
    bool linkFailed = false;
    auto codes = readLanguages(device, type, pump, linkFailed);
    if (linkFailed) setError(error, kNoLink);
    return codes;
}

std::optional<ZorDCLanguageCodes> ZorDCComQivHandler::readLanguages(const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                                                    std::int32_t type,
                                                                    const ZorDCPumpInvocation& pump, bool& linkFailed) {
    if (!device || !client_) return ZorDCLanguageCodes{};
    const Value camera{std::int32_t(device->cameraNo())};
    auto ask = [&](std::uint32_t wireType, std::uint64_t size) -> Answer {
        if (linkFailed) return nullptr;
        auto answer = client_->request("languageCodeWithCameraNo:type:requestSize:token:",
                                       {camera, Value(std::int32_t(wireType)), Value(std::int32_t(size))});
        if (!answer) linkFailed = true;
        return answer ? *answer : nullptr;
    };
    // The first answer of each list gives its count; an absurd one is not used to size a request.
    auto boundedCount = [](const Answer& a) -> std::optional<std::uint32_t> {
        std::uint32_t n = countOf(a);
        if (!succeeded(a) || n > kMaximumLanguageCount) return std::nullopt;
        return n;
    };

    pumpOnce(pump);
    pumpOnce(pump);
    std::optional<core::Data> installed;
    bool installedSucceeded = false;
    if (auto n = boundedCount(ask(1, 4))) {
        pumpOnce(pump);
        Answer list = ask(1, 4 + 4 * std::uint64_t(*n));
        if (const core::Data* d = dataOf(list)) installed = *d;
        installedSucceeded = succeeded(list);
    }

    const std::uint32_t mode = device->firmUpMode();
    std::optional<core::Data> optional;
    if (type != 0 && installedSucceeded && (mode == 1 || mode == 2)) {
        const std::uint32_t wire = mode == 1 ? 0x8000 : 0x8001;
        pumpOnce(pump);
        if (auto n = boundedCount(ask(wire, 4))) {
            pumpOnce(pump);
            const std::uint64_t size = mode == 1 ? 4 + 4 * std::uint64_t(*n) : 8 + 8 * std::uint64_t(*n);
            Answer list = ask(wire, size);
            if (succeeded(list) && dataOf(list)) {
                optional = *dataOf(list);
                if (mode == 2) {
                    // Code and version slots alternate: the conversion must read all of them.
                    if (auto slots = core::ByteReader(*optional).u32At(0)) core::ByteWriter(*optional).u32At(0, *slots * 2);
                }
            }
        }
    }

    pumpOnce(pump);
    ZorDCLanguageCodes installedList = arrayWithLanguageCodeArrayData(installed);
    if (type == 1) return arrayWithLanguageCodeArrayData(optional);
    if (type == 2) {
        ZorDCLanguageCodes optionalList = arrayWithLanguageCodeArrayData(optional);
        ZorDCLanguageCodes optionalCodes;
        for (std::size_t i = 0; i < optionalList.size(); i += (mode == 2 ? 2 : 1)) optionalCodes.push_back(optionalList[i]);
        ZorDCLanguageCodes defaults;
        for (const auto& code : installedList)
            if (std::find(optionalCodes.begin(), optionalCodes.end(), code) == optionalCodes.end()) defaults.push_back(code);
        return defaults;
    }
    return installedList;
}

void ZorDCComQivHandler::storeLanguages(const std::shared_ptr<ZorDCComDeviceInfo>& body,
                                        const ZorDCPumpInvocation& pump, ZorDCErrorOut error) {
    std::optional<ZorDCError> stepError;
    auto installed = languagesWithDeviceInfo(body, 0, pump, &stepError);
    if (stepError) {
        if (error) *error = stepError;
        return;
    }
    body->setLanguageCodeArray(installed);
    auto optional = languagesWithDeviceInfo(body, 1, pump, &stepError);
    if (stepError) {
        if (error) *error = stepError;
        return;
    }
    if (body->firmUpMode() == 2 && optional) {
        ZorDCLanguageCodes codes, versions;
        for (std::size_t i = 0; i < optional->size(); ++i) ((i % 2 == 0) ? codes : versions).push_back((*optional)[i]);
        body->setOptionalLanguageCodeArray(codes);
        body->setOptionalLanguageCodeVersArray(versions);
    } else {
        body->setOptionalLanguageCodeArray(optional);
    }
    auto defaults = languagesWithDeviceInfo(body, 2, pump, &stepError);
    if (stepError) {
        if (error) *error = stepError;
        return;
    }
    body->setDefaultLanguageCodeArray(defaults);
}

// ---- Firmware transfer ----

std::uint16_t ZorDCComQivHandler::objectFormatFor(bool hasFirmware, bool hasLanguage) {
    if (hasFirmware && hasLanguage) return 0xB021;
    return hasFirmware ? 0xB001 : 0xB011;
}

// While the camera checks the data (status 1) its status is asked every half second, up to the
// time limit; answers the last status answer, with the camera's status in `status`, or none when
// the polling ended without one to go on from (`lastCode` then holds the code the transfer fails
// with). A camera too busy to answer (it is still taking the data in) is asked again on the same
// rhythm, for a while.
std::shared_ptr<VskClientResultImp> ZorDCComQivHandler::pollFirmwareStatus(const TransferStep& ask,
                                                                          const core::Value& camera,
                                                                          const ZorDCPumpInvocation& modalSession,
                                                                          std::uint32_t& status, std::int32_t& lastCode) {
    const core::TimePoint start = core::now();
    core::TimePoint asked = start;
    std::optional<core::TimePoint> busySince;
    for (;;) {
        core::ReleasePool pool;
        pumpOnce(modalSession);
        zordc::cameraSleep(0.1);
        if (zordc::secondsSince(asked) > 0.5) {
            asked = core::now();
            Answer last = ask("firmwareStatusWithCameraNo:token:", {camera});
            status = std::uint32_t(numberOf(last));
            if (!succeeded(last) && codeOf(last) == kDeviceBusy) {
                if (!busySince) busySince = asked;
                if (zordc::secondsSince(*busySince) > kFirmwareStatusBusyTimeLimit) return last;
                continue;
            }
            busySince.reset();
            if (!succeeded(last) || status != 1) return last;
        }
        if (zordc::secondsSince(start) > kFirmwareStatusTimeLimit) {
            lastCode = kVskRefused;
            return nullptr;
        }
        if (zordc::applicationIsEnding()) return nullptr;
    }
}

bool ZorDCComQivHandler::transferFWData(const std::optional<core::Data>& firmware,
                                        const std::optional<core::Data>& additionalData,
                                        const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                        const ZorDCPumpInvocation& modalSession, ZorDCErrorOut error) {
    clearError(error);
    const bool hasFirmware = firmware && !firmware->empty();
    const bool hasLanguage = additionalData && !additionalData->empty();
    // A refusal here must not read as success to the updating page.
    if (!client_) {
        setError(error, kNoLink);
        return false;
    }
    if (!device || (!hasFirmware && !hasLanguage)) {
        setError(error, kInvalidArgument);
        return false;
    }

    core::Data payload;
    if (hasFirmware) payload = *firmware;
    if (hasLanguage) payload.insert(payload.end(), additionalData->begin(), additionalData->end());
    const std::uint16_t format = objectFormatFor(hasFirmware, hasLanguage);
    ModalSessionScope session(modalSession);

    const std::optional<std::int32_t> failure = sendTransfer(std::move(payload), format, *device, modalSession);
    if (failure) setError(error, *failure);
    const bool ok = !failure;
    // The session is not used again after a transfer, and after an update the camera restarts;
    // one cut short because the application ends is still open and is closed on the way out.
    isSessionOpened_ = !ok && isSessionOpened_ && zordc::applicationIsEnding();
    return ok;
}

// The requests of the transfer in their fixed order, each sent only after a success. Answers none
// once the camera was told to install the data, else the code the transfer fails with: that of
// the last answer received, or the link's own when the link is what failed.
std::optional<std::int32_t> ZorDCComQivHandler::sendTransfer(core::Data payload, std::uint16_t format,
                                                             const ZorDCComDeviceInfo& device,
                                                             const ZorDCPumpInvocation& modalSession) {
    const Value camera{std::int32_t(device.cameraNo())};
    std::int32_t lastCode = 0;
    // Pumps, then sends; none when nothing may be sent or nothing came back.
    const TransferStep ask = [&](const char* selector, ipc::Arguments args) -> Answer {
        pumpOnce(modalSession);
        // Asked to end, the application sends no further step: the camera keeps the firmware
        // it has, and is never told to install data it may not have checked.
        if (zordc::applicationIsEnding()) return nullptr;
        auto answer = client_->request(selector, std::move(args));
        if (!answer) {
            // The last answer's code would read as the camera's; the link is what failed.
            lastCode = kNoLink;
            return nullptr;
        }
        lastCode = codeOf(*answer);
        return *answer;
    };

    core::Array operations;
    for (std::uint16_t op : device.supportedOperationsArray().value_or(ZorDCOperationCodes{}))
        operations.emplace_back(Value(unsigned(op)));
    struct Step {
        const char* selector;
        ipc::Arguments args;
    };
    // Only the success of the answers before the image counts; their data are not used.
    Step chain[] = {
        {"deviceInfoWithCameraNo:requestSize:token:", {camera, Value(4)}},
        {"storageIDsWithCameraNo:requestSize:token:", {camera, Value(0x800)}},
        {"firmwareUpdateModeWithCameraNo:token:", {camera}},
        {"versionsWithCameraNo:requestSize:token:", {camera, Value(0x800)}},
        {"languageCodeWithCameraNo:type:requestSize:token:", {camera, Value(0), Value(0x800)}},
        {"transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
         {camera, Value(std::int32_t(format)), Value(std::move(payload)),
          Value(ZorDCComQivHandlerProgressConnectionName), Value(std::move(operations))}},
        {"firmwareCheckWithCameraNo:token:", {camera}},
    };
    for (Step& step : chain)
        if (!succeeded(ask(step.selector, std::move(step.args)))) return lastCode;

    std::uint32_t status = 1;
    if (!succeeded(pollFirmwareStatus(ask, camera, modalSession, status, lastCode))) return lastCode;
    // The camera rejected the data after its check: it was never told to install, which is no
    // success.
    if (status != 2) return std::int32_t(status);
    if (!succeeded(ask("updateInitiateWithCameraNo:token:", {camera}))) return lastCode;
    return std::nullopt;
}
