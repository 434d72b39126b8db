/*
 * Builds an exFAT file system in an image file, attaches it to a loop device and has a FUSE
 * process serve it. Each step needs the one before, so the first that fails leaves its reason in
 * whyNot and ends the setup. The destructor goes the other way: unmount, wait for the process,
 * detach the device.
 */
#include "tests/support/exfat_mount.h"

#include "platform/files.h"
#include "tests/support/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr off_t imageSize = 8 << 20;
} // namespace

ExfatMount::ExfatMount(const ScratchDirectory& scratch, const std::string& options)
    : point(scratch.path("exfat"))
{
    if (geteuid() != 0) {
        whyNot = "a loop device takes root";
        return;
    }
    for (const char* needed : {"/dev/fuse", "/dev/loop-control"})
        if (access(needed, F_OK) != 0) {
            whyNot = std::string(needed) + " is missing";
            return;
        }
    const std::string image = scratch.path("exfat.img");
    const File file(open(image.c_str(), O_WRONLY | O_CREAT, S_IRUSR | S_IWUSR));
    // Growing the file this way sets its size without writing 8 MiB.
    if (ftruncate(file.descriptor(), imageSize) != 0 || run({"mkfs.exfat", image}) != 0) {
        whyNot = "mkfs.exfat of exfatprogs cannot make an image";
        return;
    }
    if (run({"losetup", "--find", "--show", image}, &device) != 0 || device.empty()) {
        whyNot = "no loop device can be had";
        // A failed command may have printed something, and the destructor would take that for a
        // device.
        device.clear();
        return;
    }
    // Cuts the line break that losetup prints; text of nothing but line breaks becomes empty.
    device.erase(device.find_last_not_of('\n') + 1);
    mkdir(point.c_str(), S_IRWXU);
    // In the foreground, so that the test knows the process that serves the mount.
    daemon = spawn({"mount.exfat-fuse", "-d", "-o", options, device, point});
    if (daemon < 0 || !eventually([&] { return isMounted(); }))
        whyNot = "mount.exfat-fuse of exfat-fuse cannot mount the image";
}

ExfatMount::~ExfatMount()
{
    if (daemon > 0) {
        // A stopped process could not answer the unmount, so it is woken first.
        kill(daemon, SIGCONT);
        if (run({"umount", point}) != 0) {
            // If the mount is still busy, the server is killed and the mount point detached
            // regardless, so that the wait below can end.
            kill(daemon, SIGKILL);
            run({"umount", "--lazy", point});
        }
        waitpid(daemon, nullptr, 0);
    }
    if (!device.empty())
        run({"losetup", "--detach", device});
}

bool ExfatMount::isMounted() const
{
    std::ifstream table("/proc/self/mountinfo");
    // The spaces on both sides keep a longer path with the same start from matching.
    for (std::string line; std::getline(table, line);)
        if (line.find(' ' + point + ' ') != line.npos)
            return true;
    return false;
}

bool dropInodeCaches()
{
    constexpr std::string_view inodesAndEntries = "2";
    // The kernel drops only clean entries, so changes are written out first.
    sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    return static_cast<bool>(control << inodesAndEntries << std::flush);
}
