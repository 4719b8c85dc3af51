/*
 * Turns bus calls into calls on a VskClientImp, and its results into reply dictionaries. create()
 * pairs request selectors with handlers, takes each method name and signature from the request
 * table, and exports them all as one object. The handlers read their arguments by position, so a
 * handler and its request's signature must change together. Two requests do more: the transfer
 * maps a sealed image and sets up progress reporting, and the camera count is screened before its
 * handler runs.
 */
#include "VskService.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <chrono>

#include "Vsk/VskProtocol.h"
#include "VskProgressRelay.h"
#include "ipc/FileHandle.h"
#include "ipc/TypedValue.h"

namespace {

using ipc::Arguments;
using core::Value;

// A progress call that has not come back in this time is given up as late, and the reports go on;
// the client counts as gone only once nobody owns its progress name any more.
constexpr std::chrono::milliseconds kProgressTimeout{2000};

// Gives 0 for a value that is no integer. The index must lie within the argument list.
std::int32_t int32At(const Arguments& in, size_t i) {
    return static_cast<std::int32_t>(in[i].integer() ? *in[i].integer() : 0);
}

// The view borrows the argument's string instead of copying it, so it must not outlive the
// arguments. A value that is no string gives an empty view.
std::string_view stringAt(const Arguments& in, size_t i) {
    const std::string* s = in[i].string();
    return s ? std::string_view(*s) : std::string_view();
}

// Packs a result as the single dictionary of a reply. The result must not be null, since it is
// used at once.
ipc::Result<Arguments> answer(const std::shared_ptr<VskClientResultImp>& result) {
    core::Dictionary archive = result->encodeWithCoder();
    // The contract gives the code 32 bits; a plain integer would travel as a 64-bit one.
    archive.set("code", ipc::TypedValue::make("i", Value(result->code())));
    return Arguments{Value(std::move(archive))};
}

// A read-only view of the firmware image the client handed over as a sealed memory file. The
// seals guarantee that the bytes cannot change or shrink while the camera receives them.
class SealedImage {
public:
    static ipc::Result<std::unique_ptr<SealedImage>> open(const Value& handle) {
        // The cast gives null when the value holds some other kind of object, so a wrong argument
        // ends in the error below.
        auto file = std::dynamic_pointer_cast<ipc::FileHandle>(handle.object());
        if (!file || file->fd() < 0) return ipc::Error{ipc::kErrorInvalidArgs, "no firmware file"};
        int seals = ::fcntl(file->fd(), F_GET_SEALS);
        constexpr int kNeeded = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
        // The sign is tested first because a file that cannot be sealed gives -1, which has every
        // bit set and would pass the mask test.
        if (seals < 0 || (seals & kNeeded) != kNeeded) {
            return ipc::Error{ipc::kErrorInvalidArgs, "the firmware file is not sealed"};
        }
        struct stat st {};
        if (::fstat(file->fd(), &st) != 0 || st.st_size < 0) {
            return ipc::Error{ipc::kErrorInvalidArgs, "the firmware file has no size"};
        }
        // The constructor is private, which std::make_unique cannot reach, hence the plain new.
        auto image = std::unique_ptr<SealedImage>(new SealedImage);
        image->size_ = static_cast<size_t>(st.st_size);
        // mmap refuses a length of 0. An empty file therefore gets no mapping, and bytes() is an
        // empty span.
        if (image->size_ > 0) {
            // The mapping stays valid after the descriptor is closed, so the image need not keep
            // the file handle. The shrink seal matters here: reading a mapped page beyond the end
            // of a shortened file would raise SIGBUS.
            void* p = ::mmap(nullptr, image->size_, PROT_READ, MAP_PRIVATE, file->fd(), 0);
            if (p == MAP_FAILED) return ipc::Error{ipc::kErrorFailed, "cannot map the firmware file"};
            image->bytes_ = static_cast<const std::uint8_t*>(p);
        }
        return image;
    }
    ~SealedImage() {
        // bytes_ is null for an empty file and after a failed mmap, though size_ is already set in
        // the second case; neither has anything to unmap.
        if (bytes_) ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
    }
    // The span is valid only as long as this image lives.
    std::span<const std::uint8_t> bytes() const { return {bytes_, size_}; }

private:
    SealedImage() = default;
    const std::uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

using Handler = std::function<ipc::Result<Arguments>(const Arguments&, const ipc::CallInfo&)>;
using ByCamera = VskClientImp::Result (VskClientImp::*)(std::int32_t, std::string_view);
using ByCameraAndNumber = VskClientImp::Result (VskClientImp::*)(std::int32_t, std::int32_t, std::string_view);

// Requests of the shape (camera, token).
Handler byCamera(VskClientImp* c, ByCamera request) {
    // c is captured as a bare pointer, so the client must outlive the handler.
    return [c, request](const Arguments& in, const ipc::CallInfo&) {
        return answer((c->*request)(int32At(in, 0), stringAt(in, 1)));
    };
}

// Requests of the shape (camera, a number such as the answer's size, token).
Handler byCameraAndNumber(VskClientImp* c, ByCameraAndNumber request) {
    return [c, request](const Arguments& in, const ipc::CallInfo&) {
        // The number sits between camera and token, which moves the token from index 1 to index 2.
        return answer((c->*request)(int32At(in, 0), int32At(in, 1), stringAt(in, 2)));
    };
}

// The transfer: the firmware image, and the client's progress object found by name.
Handler transferHandler(VskClientImp* c, ipc::Connection& connection, std::string progressInterface) {
    // The connection is captured by reference and used on each transfer, so it must outlive the
    // exported object that holds this handler.
    return [c, &connection, progressInterface](const Arguments& in,
                                               const ipc::CallInfo& call) -> ipc::Result<Arguments> {
        std::string_view token = stringAt(in, 5);
        std::span<const std::uint8_t> bytes;
        // Declared outside the block so that the mapping behind bytes lasts until the transfer
        // call has returned. With a token that is not valid both stay empty, and the request still
        // goes on to the client.
        std::unique_ptr<SealedImage> image;
        // The image is looked at only for a caller that may send one.
        if (c->isValidToken(token)) {
            auto opened = SealedImage::open(in[2]);
            if (!opened) return opened.error();
            image = std::move(*opened);
            bytes = image->bytes();
        }
        std::string sender = call.sender;
        // Progress goes only to a name that the caller of the transfer owns itself.
        auto connect = [&connection, sender,
                        progressInterface](const std::string& name) -> std::shared_ptr<VskProgress> {
            // Ownership is looked up when the client calls connect, not when the request arrives.
            // A name without an owner and one owned by another connection both give null, and no
            // relay is started.
            auto owner = connection.nameOwner(name);
            if (!owner || *owner != sender) return nullptr;
            // The relay opens a session connection of its own, so its blocking progress calls do
            // not go through the connection that serves requests.
            return std::make_shared<VskProgressRelay>([] { return ipc::Connection::session(); }, name,
                                                      progressInterface, kProgressTimeout);
        };
        // The array is dereferenced directly, which relies on the request's signature declaring an
        // array at index 4.
        return answer(c->transFirmwareWithCameraNo(int32At(in, 0), int32At(in, 1), bytes,
                                                   std::string(stringAt(in, 3)), *in[4].array(), token,
                                                   connect));
    };
}

// The camera count, whose product-id list is screened by the token and its length before a byte
// of it is read.
ipc::Method cameraCountMethod(VskClientImp* c, const vsk::Request& r) {
    ipc::Method method{r.method, r.inSignature, r.outSignature,
                       [c](const Arguments& in, const ipc::CallInfo&) {
                           return answer(c->cameraCountWithPidArray(*in[0].data(), stringAt(in, 1)));
                       }};
    // An empty optional lets the call go on to the handler above; a value is the finished answer,
    // and the handler is not needed.
    method.screen = [c](const ipc::CallPreview& preview,
                        const ipc::CallInfo&) -> std::optional<ipc::Result<Arguments>> {
        // The preview gives the length of the list instead of its content, and a length that is
        // not given counts as 0. The token is at index 1 here as it is in the full arguments.
        auto refused = c->screenCameraCount(preview.arrayLengths[0].value_or(0), stringAt(preview.basics, 1));
        if (!refused) return std::nullopt;
        return answer(refused);
    };
    return method;
}

}  // namespace

ipc::Result<std::unique_ptr<VskService>> VskService::create(ipc::Connection& connection,
                                                            std::shared_ptr<VskClientImp> client,
                                                            const std::string& bundleIdentifier) {
    std::unique_ptr<VskService> service(new VskService);
    // The service shares ownership of the client because the handlers hold only the bare pointer
    // c. In the class object_ is declared after client_, so it is destroyed first and no handler
    // is left with a dead client.
    service->client_ = client;
    VskClientImp* c = client.get();
    using I = VskClientImp;
    // Most entries fit one of the two common shapes; a request with other arguments or another
    // kind of answer has a lambda of its own.
    const std::vector<std::pair<const char*, Handler>> table = {
        {"deviceInfoWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::deviceInfoWithCameraNo)},
        {"openSessionWithCameraNo:token:", byCamera(c, &I::openSessionWithCameraNo)},
        {"closeSessionWithCameraNo:closeMode:token:", byCameraAndNumber(c, &I::closeSessionWithCameraNo)},
        {"modelNameWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::modelNameWithCameraNo)},
        {"storageIDsWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::storageIDsWithCameraNo)},
        {"firmwareUpdateModeWithCameraNo:token:", byCamera(c, &I::firmwareUpdateModeWithCameraNo)},
        {"versionsWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::versionsWithCameraNo)},
        {"languageCodeWithCameraNo:type:requestSize:token:",
         [c](const Arguments& in, const ipc::CallInfo&) {
             return answer(c->languageCodeWithCameraNo(int32At(in, 0), int32At(in, 1), int32At(in, 2),
                                                       stringAt(in, 3)));
         }},
        {"transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
         transferHandler(c, connection, vsk::progressInterface(bundleIdentifier))},
        {"firmwareCheckWithCameraNo:token:", byCamera(c, &I::firmwareCheckWithCameraNo)},
        {"firmwareStatusWithCameraNo:token:", byCamera(c, &I::firmwareStatusWithCameraNo)},
        {"updateInitiateWithCameraNo:token:", byCamera(c, &I::updateInitiateWithCameraNo)},
        {"supportCommandWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::supportCommandWithCameraNo)},
        {"deviceStatusWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::deviceStatusWithCameraNo)},
        {"unmountDeviceWithCameraNo:token:",
         [c](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
             // This request has no result to pack, so its reply carries no arguments at all, not
             // even a code.
             c->unmountDeviceWithCameraNo(int32At(in, 0), stringAt(in, 1));
             return Arguments{};
         }},
        {"inquiryWithCameraNo:token:", byCamera(c, &I::inquiryWithCameraNo)},
        {"inquiryWithCameraNo:requestSize:token:", byCameraAndNumber(c, &I::inquiryWithCameraNoRequestSize)},
        {"storageChangePIDWithCameraNo:connectionMode:token:",
         [c](const Arguments& in, const ipc::CallInfo&) {
             // The connection mode is read as an unsigned number, which is why int32At is not used
             // for it: 3000000000 keeps its value here, while int32At would make it -1294967296.
             return answer(c->storageChangePIDWithCameraNo(
                 int32At(in, 0), static_cast<std::uint32_t>(in[1].integer() ? *in[1].integer() : 0),
                 stringAt(in, 2)));
         }},
    };

    std::vector<ipc::Method> methods;
    // Registered apart from the table, whose entries hold only a selector and a handler and have
    // no place for the screen.
    const vsk::Request* count = vsk::findRequest("cameraCountWithPidArray:token:");
    if (!count) return ipc::Error{ipc::kErrorFailed, "request table names an unknown request"};
    methods.push_back(cameraCountMethod(c, *count));
    for (const auto& [selector, handler] : table) {
        const vsk::Request* r = vsk::findRequest(selector);
        // A selector that the request table lacks fails the whole creation, so a misspelt entry
        // shows at startup and not as a method missing from the bus.
        if (!r) return ipc::Error{ipc::kErrorFailed, "request table names an unknown request"};
        methods.push_back({r->method, r->inSignature, r->outSignature, handler});
    }
    auto object = ipc::ExportedObject::create(connection, vsk::kObjectPath,
                                              vsk::clientInterface(bundleIdentifier), std::move(methods));
    if (!object) return object.error();
    service->object_ = std::move(*object);
    return service;
}
