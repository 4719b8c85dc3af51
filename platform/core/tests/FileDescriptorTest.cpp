/*
 * Tests core::FileDescriptor, which owns one POSIX descriptor and closes it at the end of its
 * life. The first test follows ownership through scope end, move, release and reset, asking the
 * kernel by number whether a descriptor is still open. The others check that a failed open leaves
 * its reason in errno, and that writeAll carries on through partial writes or returns the error
 * number, for files as well as sockets.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "core/FileDescriptor.h"

namespace {

// F_GETFD fails on a number that is not open, so this asks the kernel instead of trusting the
// wrapper.
bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, ClosesWhatItHoldsExactlyOnceWhereverItEnds) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "f";
    auto opened = [&] {
        core::FileDescriptor fd = core::FileDescriptor::open(path, O_RDWR | O_CREAT, 0600);
        EXPECT_TRUE(fd);
        return fd;
    };
    int raw = -1;
    {
        core::FileDescriptor fd = opened();
        raw = fd.get();
        EXPECT_TRUE(isOpen(raw));
        EXPECT_TRUE(::fcntl(raw, F_GETFD) & FD_CLOEXEC) << "never leaks into a child process";
    }
    EXPECT_FALSE(isOpen(raw)) << "closed when it goes";

    core::FileDescriptor a = opened();
    raw = a.get();
    core::FileDescriptor b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), raw);
    EXPECT_TRUE(isOpen(raw)) << "a move hands the descriptor over without closing it";

    core::FileDescriptor c = opened();
    const int replaced = c.get();
    // Two things happen here: the file c held is closed, and the one from b moves in still open.
    c = std::move(b);
    EXPECT_FALSE(isOpen(replaced)) << "the one assigned over is closed";
    EXPECT_EQ(c.get(), raw);

    const int released = c.release();
    EXPECT_FALSE(c);
    EXPECT_TRUE(isOpen(released)) << "released, it is the caller's";
    // reset takes ownership again, so the close below acts on the very descriptor that was
    // released.
    c.reset(released);
    EXPECT_TRUE(c.close());
    EXPECT_FALSE(isOpen(released));
    EXPECT_TRUE(c.close()) << "closing an empty one does nothing";
}

TEST(FileDescriptor, OpenFailsWithTheReason) {
    coretest::ScratchFolder dir;
    // The target is never created. O_NOFOLLOW makes the open fail on the link itself with ELOOP;
    // following the link would give ENOENT.
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    struct Case {
        std::string path;
        int flags;
        int error;
    } cases[] = {
        {dir / "missing", O_RDONLY, ENOENT},
        {dir / "link", O_RDONLY | O_NOFOLLOW, ELOOP},
        {dir.path(), O_WRONLY, EISDIR},
    };
    for (const auto& c : cases) {
        // Cleared so that a value left by an earlier call cannot pass for the reason of this open.
        errno = 0;
        core::FileDescriptor fd = core::FileDescriptor::open(c.path, c.flags);
        EXPECT_FALSE(fd) << c.path;
        EXPECT_EQ(fd.get(), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

TEST(FileDescriptor, WriteAllWritesEverythingOrAnswersTheError) {
    coretest::ScratchFolder dir;
    const std::vector<std::uint8_t> bytes(3 << 20, 0x5A);  // more than one write(2) may take at once
    {
        core::FileDescriptor fd = core::FileDescriptor::open(dir / "f", O_WRONLY | O_CREAT, 0600);
        ASSERT_TRUE(fd);
        EXPECT_EQ(fd.writeAll(bytes), 0);
        EXPECT_EQ(fd.size(), bytes.size());
    }
    // 0x5A is the character Z, so the file can be compared as text.
    EXPECT_EQ(coretest::readText(dir / "f"), std::string(bytes.size(), 'Z'));

    // On Linux this device refuses writes with ENOSPC, which gives a full disk without filling
    // one.
    core::FileDescriptor full = core::FileDescriptor::open("/dev/full", O_WRONLY);
    ASSERT_TRUE(full);
    EXPECT_EQ(full.writeAll(bytes), ENOSPC);
    core::FileDescriptor readOnly = core::FileDescriptor::open(dir / "f", O_RDONLY);
    EXPECT_EQ(readOnly.writeAll(bytes), EBADF);
    EXPECT_EQ(core::FileDescriptor().size(), std::nullopt);
}

// The same loop serves the sockets of the simulators and servers: everything arrives, and a peer
// that has gone is an error to the writer, not a SIGPIPE that would end this test program.
TEST(FileDescriptor, WriteAllToASocketDeliversEverythingOrAnswersThatThePeerIsGone) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    core::FileDescriptor writer(pair[0]), reader(pair[1]);
    std::vector<std::uint8_t> bytes(3 << 20);  // far more than the socket buffers hold
    // The pattern repeats after 256 bytes, so most lost or shifted pieces change the content and
    // not just the length.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
    std::vector<std::uint8_t> received;
    // Reading has to run alongside the write: once the socket buffers are full, writeAll on a
    // blocking socket waits until someone drains them. The loop ends at end of stream and tries
    // again after EINTR.
    std::thread drain([&] {
        std::uint8_t chunk[65536];
        for (ssize_t n; (n = ::read(reader.get(), chunk, sizeof chunk)) != 0;)
            if (n > 0) received.insert(received.end(), chunk, chunk + n);
            else if (errno != EINTR) break;
    });
    EXPECT_EQ(writer.writeAll(bytes), 0);
    // Closing the writer is what gives the reader its end of stream; joining first would wait
    // forever.
    ASSERT_TRUE(writer.close());
    drain.join();
    EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";

    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    writer.reset(pair[0]);
    // A temporary takes over the second socket and closes it at once, so the next write finds no
    // peer.
    core::FileDescriptor(pair[1]).reset();  // the peer goes
    EXPECT_EQ(writer.writeAll(bytes), EPIPE);
}

}  // namespace
