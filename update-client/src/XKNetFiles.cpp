// XKNet: the download file, the private temporary folders, the exchange copies and the
// test-server switch.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

#include "XKNet/XKNet.h"
#include "core/Bundle.h"
#include "core/InjectionSlot.h"
#include "core/PropertyList.h"
#include "core/TempFiles.h"

namespace {

// Both folder names are fixed, so every XKNet object in the process works in the same two folders
// below the private temporary folder.
constexpr const char* kApplicationFolder = "PVUpdate";
constexpr const char* kTemplateFolder = "ZORVANEPivotCameraPreTemplate";
constexpr const char* kSwitchFile = "UseTestServer.plist";

// Holds no folder until setTestServerSwitchFolder gives one; while it is empty, switchFilePath
// looks beside the main bundle.
core::InjectionSlot<std::optional<std::string>>& switchFolderOverride() {
    static core::InjectionSlot<std::optional<std::string>> folder;
    return folder;
}

}  // namespace

// ---- the download file ----------------------------------------------------------------------

std::optional<std::string> XKNet::createDownloadFile() {
    // Closing comes first because it still writes pending body bytes through the old handle. The
    // path is cleared next, so a failure below leaves no stale path for unlinkDownloadFile.
    closeDownloadFile();
    responseDataFilePath_.clear();
    // Cleared so that the failure branch can tell a real system error from an old one; if errno is
    // still 0 there, EACCES is reported instead.
    errno = 0;
    std::optional<std::string> folder = core::privateTempFolder();
    if (!folder) {
        // The folder itself could not be made (or made private) where the user's files go.
        transfer_.localError = errno ? errno : EACCES;
        return std::nullopt;
    }
    // Two hex digits per pointer byte plus a terminator: with 8-byte pointers that is 16 + 1, so
    // to_chars has room for the largest address.
    char hex[2 * sizeof(std::uintptr_t) + 1] = {};
    auto [end, ec] = std::to_chars(hex, hex + sizeof hex - 1, reinterpret_cast<std::uintptr_t>(this), 16);
    (void)ec;
    // The object's address makes the name differ between objects alive at the same time in this
    // process. The same object gets the same name again, so its earlier file has to be unlinked
    // before the exclusive create.
    std::string path = *folder + "/XKNet." + std::string(hex, end) + ".download.html";
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if the name exists again after the unlink, and O_NOFOLLOW refuses
    // a symbolic link. Mode 0600 gives access to the owner alone.
    responseDataFileHandle_ = core::FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!responseDataFileHandle_) {
        transfer_.localError = errno;
        return std::nullopt;
    }
    // Recorded only once the open has succeeded, since a non-empty path is what tells
    // unlinkDownloadFile that there is a file to remove.
    responseDataFilePath_ = path;
    return path;
}

// Moves the unwritten tail of the body to the file: with 10 bytes held and bodyWritten at 4, the
// last 6 are written. After a first local error nothing more is written.
void XKNet::writeBody() {
    std::size_t pending = transfer_.body.size() - transfer_.bodyWritten;
    if (responseDataFileHandle_ && pending > 0 && transfer_.localError == 0)
        transfer_.localError =
            responseDataFileHandle_.writeAll(std::span(transfer_.body).subspan(transfer_.bodyWritten));
    // A kept body stays whole in memory and bodyWritten marks how far it has been handled;
    // otherwise the buffer restarts empty, so the mark must return to 0 with it.
    if (transfer_.keepBody) {
        transfer_.bodyWritten = transfer_.body.size();
    } else {
        transfer_.body.clear();  // its room serves the next bytes
        transfer_.bodyWritten = 0;
    }
}

void XKNet::closeDownloadFile() {
    writeBody();
    responseDataFileHandle_.reset();
}

// The order matters: the handle is closed before its file is removed, and the path is cleared last
// because the unlink needs it.
void XKNet::dropDownloadFile() {
    closeDownloadFile();
    unlinkDownloadFile();
    responseDataFilePath_.clear();
}

void XKNet::unlinkDownloadFile() const {
    if (!responseDataFilePath_.empty()) ::unlink(responseDataFilePath_.c_str());
}

// ---- temporary folders and copies ---------------------------------------------------------

std::optional<std::string> XKNet::privateSubfolder(const char* name, bool create) {
    // With create false only the path is put together, so removeTemporaryFolders does not make a
    // subfolder just to delete it.
    std::optional<std::string> base = core::privateTempFolder();
    if (!base) return std::nullopt;
    if (!create) return *base + "/" + name;
    return core::privateFolderIn(*base, name);
}

void XKNet::removeTemporaryFolders() {
    // Every object takes the framework's temporary folders with it, as the exchange's copies are
    // only meant to outlive the exchange that made them.
    for (const char* name : {kApplicationFolder, kTemplateFolder})
        if (auto folder = privateSubfolder(name, false)) core::removeTree(*folder);
}

std::optional<std::string> XKNet::getTemporalyFolderPath() const {
    return privateSubfolder(kTemplateFolder, true);
}

std::optional<std::string> XKNet::getApplicationPath() const {
    return privateSubfolder(kApplicationFolder, true);
}

// An override folder wins; otherwise the file is sought next to the bundle, not inside it: a
// bundle at /Applications/Some.app gives /Applications/UseTestServer.plist.
static std::optional<std::string> switchFilePath() {
    std::optional<std::string> folder = switchFolderOverride().get();
    if (!folder) {
        const std::string& bundle = core::Bundle::mainBundle()->bundlePath();
        if (bundle.empty()) return std::nullopt;
        folder = std::filesystem::path(bundle).parent_path().string();
    }
    return *folder + "/" + kSwitchFile;
}

// The file's presence alone is the switch; its contents are not read here. The error_code form of
// exists keeps a failed look-up from throwing, and it then counts as off.
bool XKNet::useTestServer() {
    std::optional<std::string> path = switchFilePath();
    std::error_code ec;
    return path && std::filesystem::exists(*path, ec);
}

// An empty string covers several cases alike: no path, an unreadable list, or a key whose value is
// not a string. The file is read again on each call, so edits take effect at once.
std::string XKNet::testServerURL(const std::string& key) {
    std::optional<std::string> path = switchFilePath();
    if (!path) return std::string();
    std::optional<core::Dictionary> d = core::readPropertyListDictionary(*path);
    if (!d) return std::string();
    const std::string* value = (*d)[key].string();
    return value ? *value : std::string();
}

std::optional<std::string> XKNet::setTestServerSwitchFolder(std::optional<std::string> folder) {
    return switchFolderOverride().set(std::move(folder));
}

// The results of both writes are ignored, so a copy that cannot be written does not disturb the
// exchange. The second copy needs the switch file to be present and to name a folder that exists.
void XKNet::writeExchangeCopy(const std::string& fileName, std::string_view bytes) const {
    if (std::optional<std::string> folder = getTemporalyFolderPath(); folder && !folder->empty())
        core::writeFileAtomically(*folder + "/" + fileName, bytes);
    if (!useTestServer()) return;
    std::string debug = testServerURL("sw_update_DebugFolderPath");
    std::error_code ec;
    if (!debug.empty() && std::filesystem::exists(debug, ec))
        core::writeFileAtomically(debug + "/" + fileName, bytes);
}

void XKNet::writeRequestCopies(const Bytes& body) {
    writeExchangeCopy("request-XML.xml",
                      std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}
