// The wizard when the user's private folder is full or cannot be written: a small file system of
// its own (tmpfs) stands in for the folder, filled up or made read-only in the middle of a run.
// Mounting needs a mount namespace, which the program enters at its start through a user
// namespace of its own; where the system allows neither, every test is skipped.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "../WizardUpdate.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "core/ReleasePool.h"

namespace {

// Why mounting is not possible here; empty once the program has its own mount namespace.
std::string& noNamespace() {
    static std::string why = "not tried";
    return why;
}

bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Must run before any thread starts: a process with threads cannot enter a user namespace.
void enterOwnMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        noNamespace() = std::string("no user and mount namespace: ") + std::strerror(errno);
        return;
    }
    // The user stays who they were, seen as the namespace's root, which may mount.
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
        noNamespace() = std::string("no identity in the namespace: ") + std::strerror(errno);
        return;
    }
    // Nothing mounted here reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        noNamespace() = std::string("mounts stay shared: ") + std::strerror(errno);
        return;
    }
    noNamespace().clear();
}

}  // namespace

namespace wizardtest {
namespace {

using update_server::Scenario;

class PrivateFolder : public WizardUpdate {
protected:
    void SetUp() override {
        if (!noNamespace().empty()) GTEST_SKIP() << noNamespace();
        ASSERT_NO_FATAL_FAILURE(WizardUpdate::SetUp());
        // The fixture's folder holds the camera's socket too; the private folder is a small file
        // system of its own inside it.
        runtime_ = folder_ + "/runtime";
        ASSERT_TRUE(std::filesystem::create_directory(runtime_));
        ASSERT_EQ(::mount("tmpfs", runtime_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0700"), 0)
            << std::strerror(errno);
        mounted_ = true;
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        if (mounted_) {
            wizard_.reset();
            core::drainOutermostPool();
            ::umount2(runtime_.c_str(), MNT_DETACH);
        }
        WizardUpdate::TearDown();
    }

    // Every block of the file system taken by one file.
    void fill() {
        std::ofstream filler(runtime_ + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1024 && filler.write(block.data(), std::streamsize(block.size())); ++i) {
        }
        filler.flush();
        ASSERT_GT(std::filesystem::file_size(runtime_ + "/filler"), 256u * 1024);
    }
    void empty() { std::filesystem::remove(runtime_ + "/filler"); }
    void setReadOnly(bool readOnly) {
        ASSERT_EQ(::mount(nullptr, runtime_.c_str(), nullptr,
                          MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), "size=512k,mode=0700"),
                  0)
            << std::strerror(errno);
    }

    std::string runtime_;
    bool mounted_ = false;
};

TEST_F(PrivateFolder, AFullOrReadOnlyFolderDuringTheDownloadDoesNotTouchTheUpdate) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"full", [this] { fill(); }},
        {"read-only", [this] { setReadOnly(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = attach(updatableCamera());
        // Without a size on offer, a file cut short by the folder would pass for a whole one.
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NoFileSize));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        const std::size_t before = alerts_->shown().size();
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown().size(), before);
        EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
        EXPECT_TRUE(sim->installed());
        EXPECT_EQ(downloadCopies(), std::vector<std::string>{});
        wizard_.reset();
        core::drainOutermostPool();
        setReadOnly(false);
        empty();
    }
}

TEST_F(PrivateFolder, AFolderThatTakesNoAnswerAsksToMakeRoomNotToCheckTheNetwork) {
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
        std::size_t exchanges;  // a full folder takes the request but not its answer
    } cases[] = {
        {"full", [this] { fill(); }, [this] { empty(); }, 3},
        {"read-only", [this] { setReadOnly(true); }, [this] { setReadOnly(false); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = attach(updatableCamera());
        server_->setScenario(Scenario::NewFirmware);
        openWizard();
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        // Retry once with the folder as it is, then again once it has been mended.
        alerts_->push({true, {}});
        alerts_->push({true, c.mend});
        clickNext();
        ASSERT_EQ(alerts_->shown().size(), 2u) << ::testing::PrintToString(alerts_->texts());
        for (const auto& alert : alerts_->shown()) {
            EXPECT_EQ(alert.kind, ZorDCFWAlertRequest::Kind::RetryCancel);
            EXPECT_EQ(alert.message, localized("IDFS_ERR_TEMPORARY_FILES"));
        }
        // At most one exchange each time: another server cannot help the folder.
        EXPECT_EQ(exchanges().size(), c.exchanges);
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_TRUE(sim->objectInfos().empty());
        wizard_.reset();
        core::drainOutermostPool();
        alerts_.reset();
        alerts_ = std::make_unique<AlertQueue>();
        server_->clearLog();
    }
}

}  // namespace
}  // namespace wizardtest

int main(int argc, char** argv) {
    enterOwnMountNamespace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
