/*
 * Finds USB devices that offer a still-image interface and opens that interface for bulk transfers
 * through libusb. usbStillImageDevices walks the device list and keeps the devices whose active
 * configuration passes stillImageInterface; open on one of them claims the interface and returns a
 * pipe. Devices and pipes share one libusb context, which must outlive them and ends with the last
 * holder. Transfers report libusb's own result codes.
 */
#include "dev/UsbStillImage.h"

#include <mutex>

#include "UsbStillImageHandles.h"

namespace dev {

namespace {

constexpr std::uint8_t kStillImageClass = 6;
constexpr std::uint8_t kStillImageSubclass = 1;
constexpr std::uint8_t kStillImageProtocol = 1;
constexpr unsigned kBulkTimeoutMs = 5000;
constexpr std::size_t kResponseBuffer = 512;

// The static pointer is weak, so it does not keep libusb running by itself. The mutex stops two
// threads from each creating a context.
std::shared_ptr<UsbContext> sharedContext() {
    static std::mutex mutex;
    static std::weak_ptr<UsbContext> shared;
    std::lock_guard lock(mutex);
    auto context = shared.lock();
    if (!context) {
        context = std::make_shared<UsbContext>();
        shared = context;
    }
    // When libusb_init failed, the local pointer is the only owner, so the failed object dies on
    // return and the next call tries again.
    return context->context ? context : nullptr;
}

std::optional<StillImageInterface> findStillImageInterface(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || !config) return std::nullopt;
    // Frees the descriptor on return; the result holds plain numbers copied out of it, not
    // pointers into it.
    core::Owned<libusb_config_descriptor, libusb_free_config_descriptor> owned(config);
    return stillImageInterface(*owned);
}

}  // namespace

UsbContext::UsbContext() {
    if (libusb_init(&context) != 0) context = nullptr;
}

UsbContext::~UsbContext() {
    if (context) libusb_exit(context);
}

std::optional<StillImageInterface> stillImageInterface(const libusb_config_descriptor& config) {
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& itf = config.interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor& d = itf.altsetting[a];
            if (d.bInterfaceClass != kStillImageClass || d.bInterfaceSubClass != kStillImageSubclass ||
                d.bInterfaceProtocol != kStillImageProtocol)
                continue;
            StillImageInterface s;
            s.number = d.bInterfaceNumber;
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                // The top bit of the address is the direction: 0x81 is an input endpoint, 0x02 an
                // output one. If there are several of one direction, the last is kept.
                if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN)
                    s.in = ep.bEndpointAddress;
                else
                    s.out = ep.bEndpointAddress;
            }
            // Zero means "not found", since endpoint 0 is the control endpoint and has no
            // descriptor here. A setting with only one direction is passed over and the search
            // goes on.
            if (s.in && s.out) return s;
        }
    }
    return std::nullopt;
}

void UsbBulkPipe::ReleaseAndClose::operator()(libusb_device_handle* handle) const {
    libusb_release_interface(handle, interface);
    libusb_close(handle);
}

// The interface number goes into the deleter as well, which needs it to release the claim. The
// context is declared before the handle, so on destruction the handle is closed first.
UsbBulkPipe::UsbBulkPipe(std::shared_ptr<UsbContext> context, libusb_device_handle* handle, StillImageInterface itf)
    : context_(std::move(context)), handle_(handle, ReleaseAndClose{itf.number}), itf_(itf) {}

int UsbBulkPipe::bulkOut(const std::vector<std::uint8_t>& container) {
    int sent = 0;
    // libusb takes a non-const buffer for both directions but only reads it for an output
    // endpoint, which makes the const_cast sound.
    int rc = libusb_bulk_transfer(handle_.get(), itf_.out, const_cast<unsigned char*>(container.data()),
                                  int(container.size()), &sent, kBulkTimeoutMs);
    // A transfer that succeeds but sends only part of the container is reported as an I/O error,
    // so 0 means that everything went out.
    if (rc == 0 && sent != int(container.size())) rc = LIBUSB_ERROR_IO;
    return rc;
}

int UsbBulkPipe::bulkIn(std::vector<std::uint8_t>& container) {
    // One call reads at most this many bytes. Afterwards the vector is cut to what arrived, 12
    // bytes for a transfer of 12, and it is empty after an error, even if some bytes had come in.
    container.assign(kResponseBuffer, 0);
    int got = 0;
    int rc = libusb_bulk_transfer(handle_.get(), itf_.in, container.data(), int(container.size()), &got, kBulkTimeoutMs);
    container.resize(rc == 0 ? std::size_t(got) : 0);
    return rc;
}

UsbStillImageDevice::UsbStillImageDevice(std::shared_ptr<UsbContext> context, libusb_device* device,
                                         StillImageInterface itf)
    : context_(std::move(context)), device_(libusb_ref_device(device)), itf_(itf) {
    libusb_device_descriptor d{};
    // If the descriptor cannot be read, both ids stay empty rather than zero.
    if (libusb_get_device_descriptor(device_.get(), &d) == 0) {
        vendor_ = d.idVendor;
        product_ = d.idProduct;
    }
}

std::unique_ptr<BulkPipe> UsbStillImageDevice::open() {
    libusb_device_handle* raw = nullptr;
    if (libusb_open(device_.get(), &raw) != 0 || !raw) return nullptr;
    // Closes the handle if the claim below fails.
    core::Owned<libusb_device_handle, libusb_close> handle(raw);
    // Lets libusb detach a kernel driver at the claim and attach it again at the release. The
    // result is not needed: if a driver still holds the interface, the claim fails.
    libusb_set_auto_detach_kernel_driver(handle.get(), 1);
    if (libusb_claim_interface(handle.get(), itf_.number) != 0) return nullptr;
    // Claimed: from here the pipe's owner releases the interface before it closes the handle.
    return std::make_unique<UsbBulkPipe>(context_, handle.release(), itf_);
}

// Returns 0 or a negative libusb code. The list is cleared first, so after an error it is empty
// and never holds earlier devices.
std::int32_t usbStillImageDevices(std::vector<std::shared_ptr<StillImageDevice>>& devices) {
    devices.clear();
    auto context = sharedContext();
    if (!context) return LIBUSB_ERROR_NOT_SUPPORTED;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(context->context, &list);
    if (n < 0) return std::int32_t(n);
    for (ssize_t i = 0; i < n; ++i)
        if (auto itf = findStillImageInterface(list[i]))
            devices.push_back(std::make_shared<UsbStillImageDevice>(context, list[i], *itf));
    // The 1 also drops the list's reference to each device; those kept above hold their own.
    libusb_free_device_list(list, 1);
    return 0;
}

}  // namespace dev
