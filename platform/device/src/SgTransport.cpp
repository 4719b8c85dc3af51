/*
 * Passes SCSI command blocks to an sg node and folds the kernel's separate host, driver and device
 * statuses into one ScsiOutcome. A transport exists only once open has checked the node; execute
 * then builds a fresh request for each command and blocks in SG_IO until it finishes.
 */
#include "dev/SgTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <memory>
#include <unistd.h>

namespace dev {

namespace {
// Host and driver codes of the sg interface (not exported by <scsi/sg.h>).
constexpr unsigned kDidNoConnect = 0x01;
constexpr unsigned kDidTimeOut = 0x03;
constexpr unsigned kStatusCheckCondition = 0x02;  // SAM status byte, not the shifted form
constexpr unsigned kDriverTimeout = 0x06;
}  // namespace

std::unique_ptr<SgTransport> SgTransport::open(const std::string& devnode) {
    core::FileDescriptor fd = core::FileDescriptor::open(devnode, O_RDWR | O_NONBLOCK);
    if (!fd) return nullptr;
    int version = 0;
    // The version ioctl also proves that the node is an sg one; 30000 stands for 3.0.0, the first
    // with the sg_io_hdr interface.
    if (::ioctl(fd.get(), SG_GET_VERSION_NUM, &version) < 0 || version < 30000) return nullptr;
    return std::make_unique<SgTransport>(Key{}, std::move(fd));
}

ScsiOutcome SgTransport::execute(const ScsiCommand& command) {
    ScsiOutcome outcome;
    // A refused length returns the default outcome, Error with nothing transferred, and never
    // reaches the device.
    if (!validCdbLength(command.cdb.size())) return outcome;
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = static_cast<unsigned char>(command.cdb.size());
    io.cmdp = const_cast<unsigned char*>(command.cdb.data());
    io.dxfer_len = command.length;
    io.dxferp = command.data;
    switch (command.length == 0 ? ScsiDirection::None : command.direction) {
    case ScsiDirection::None: io.dxfer_direction = SG_DXFER_NONE; break;
    case ScsiDirection::ToDevice: io.dxfer_direction = SG_DXFER_TO_DEV; break;
    case ScsiDirection::FromDevice: io.dxfer_direction = SG_DXFER_FROM_DEV; break;
    }
    unsigned char sense[32] = {};
    io.sbp = sense;
    io.mx_sb_len = sizeof sense;
    io.timeout = command.timeoutMs;
    int rc;
    do {
        rc = ::ioctl(fd_.get(), SG_IO, &io);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        outcome.status = (errno == ENODEV || errno == ENXIO) ? ScsiStatus::NoConnect : ScsiStatus::Error;
        return outcome;
    }
    if (command.sense && command.senseLength) {
        // The smaller count wins, so neither buffer is overrun.
        unsigned n = io.sb_len_wr < command.senseLength ? io.sb_len_wr : command.senseLength;
        for (unsigned i = 0; i < n; ++i) command.sense[i] = sense[i];
        outcome.senseBytes = n;
    }
    int resid = io.resid < 0 ? 0 : io.resid;
    // The residue is what did not move: 512 asked with 100 left gives 412. A residue above the
    // length would wrap around, so it counts as nothing moved.
    outcome.transferred = static_cast<unsigned>(resid) > command.length ? 0 : command.length - unsigned(resid);
    // The order matters: a host failure outranks the device's status byte, and a check condition
    // must be picked out before the general test, which would report it as Error.
    if (io.host_status == kDidNoConnect) outcome.status = ScsiStatus::NoConnect;
    else if (io.host_status == kDidTimeOut || (io.driver_status & 0x0f) == kDriverTimeout) outcome.status = ScsiStatus::Timeout;
    else if (io.status == kStatusCheckCondition) outcome.status = ScsiStatus::CheckCondition;
    else if (io.host_status != 0 || (io.info & SG_INFO_OK_MASK) != SG_INFO_OK) outcome.status = ScsiStatus::Error;
    else outcome.status = ScsiStatus::Good;
    return outcome;
}

}  // namespace dev
