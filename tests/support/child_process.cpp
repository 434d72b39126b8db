/*
 * Runs work and commands in other processes and brings back their results. A forked child sends
 * its text through a pipe and reports failure by its exit status, while run builds on spawn and
 * collects output the same way. In both, the parent closes its writing end first, reads to the
 * end, and only then waits for the child.
 */
#include "tests/support/child_process.h"

#include "platform/clock.h"

#include <array>
#include <cstddef>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int becomingFailed = 70;
constexpr Milliseconds patience{10000};

bool become(uid_t user)
{
    // Groups go first and the user last, as giving up root takes away the right to change groups.
    return setgroups(0, nullptr) == 0 && setresgid(user, user, user) == 0 && setresuid(user, user, user) == 0;
}

} // namespace

std::optional<std::string> whyNoOtherUser()
{
    if (geteuid() != 0)
        return "acting as a second user takes root";
    return std::nullopt;
}

std::string inChildProcess(const std::function<std::string()>& work, std::optional<uid_t> user)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return "no pipe to the child";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // _exit leaves out the exit handlers and unwritten buffers that the child inherited from
        // the test.
        if (user && !become(*user))
            _exit(becomingFailed);
        const std::string result = work();
        const bool written =
            write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(written ? 0 : 1);
    }
    // While this end is open, the read below would never see the end of the data.
    close(ends[1]);
    std::string result;
    std::array<char, 4096> piece;
    // Read before waiting: a child with more text than the pipe holds would otherwise block, and
    // both would wait for ever.
    for (ssize_t count; (count = read(ends[0], piece.data(), piece.size())) > 0;)
        result.append(piece.data(), count);
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "the child did not start";
    // This is the raw status, so exit code 70 shows as 70 * 256 = 17920.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status);
    return result;
}

pid_t spawn(std::vector<std::string> command, int output)
{
    // The pointers lead into the strings of `command`, which is a copy and lives until the call is
    // over.
    std::vector<char*> arguments;
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The duplicate does not inherit close-on-exec, so the command keeps it while the original
    // closes.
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

int run(std::vector<std::string> command, std::string* output)
{
    // Without `output` the -1 stays, and spawn then uses /dev/null.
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
    // A command killed by a signal also gives -1.
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The condition may run many times, about once a millisecond for up to ten seconds, and once more
// at the end.
bool eventually(const std::function<bool()>& condition)
{
    const Instant end = now() + patience;
    while (!condition() && now() < end)
        poll(nullptr, 0, 1);
    return condition();
}

bool refuseSystemCall(long number, int error)
{
    // Loads the call's number; on a match the next line returns the error, otherwise one line is
    // skipped and the call allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without root, the kernel takes a filter only after this promise.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
