#include "tests/support/exfat_mount.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t imageSize = 8 << 20;
constexpr Milliseconds patience{10000};

/// Starts a command with no input and no output, or with its output into a descriptor.
pid_t spawn(std::vector<std::string> command, int output = -1)
{
    std::vector<char*> arguments;
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

/// Runs a command to its end, and gives its exit status, or -1. Its output goes to `output` when given.
int run(std::vector<std::string> command, std::string* output = nullptr)
{
    int ends[2] = {-1, -1};
    if (output && pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = spawn(std::move(command), ends[1]);
    if (output) {
        close(ends[1]);
        char piece[256];
        for (ssize_t count; (count = read(ends[0], piece, sizeof piece)) > 0;)
            output->append(piece, count);
        close(ends[0]);
    }
    int status = -1;
    if (child > 0)
        waitpid(child, &status, 0);
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Waits until the condition holds, but not for ever; whether it does.
bool eventually(const std::function<bool()>& condition)
{
    const Instant end = now() + patience;
    while (!condition() && now() < end)
        poll(nullptr, 0, 1);
    return condition();
}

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
    if (ftruncate(file.descriptor(), imageSize) != 0 || run({"mkfs.exfat", image}) != 0) {
        whyNot = "mkfs.exfat of exfatprogs cannot make an image";
        return;
    }
    if (run({"losetup", "--find", "--show", image}, &device) != 0 || device.empty()) {
        whyNot = "no loop device can be had";
        device.clear();
        return;
    }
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
        kill(daemon, SIGCONT);
        if (run({"umount", point}) != 0) {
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
    for (std::string line; std::getline(table, line);)
        if (line.find(' ' + point + ' ') != line.npos)
            return true;
    return false;
}

bool dropInodeCaches()
{
    constexpr std::string_view inodesAndEntries = "2";
    sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    return static_cast<bool>(control << inodesAndEntries << std::flush);
}
