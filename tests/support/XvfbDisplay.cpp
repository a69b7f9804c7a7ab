#include "support/XvfbDisplay.h"

#include "support/X11Helpers.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{
namespace
{
std::string readLine (int fd)
{
    std::string line;
    char c = 0;

    while (read (fd, &c, 1) == 1 && c != '\n')
        line += c;

    return line;
}

pid_t spawnQuietly (const std::vector<std::string>& arguments)
{
    const auto pid = fork();

    if (pid != 0)
        return pid;

    // The child must not hold the test's output open should the test die,
    // and dies with the test process, whatever way that ends.
    if (const auto devNull = open ("/dev/null", O_RDWR); devNull >= 0)
    {
        dup2 (devNull, STDIN_FILENO);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
    }

    prctl (PR_SET_PDEATHSIG, SIGTERM);

    std::vector<char*> argv;

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);
    execvp (argv[0], argv.data());
    _exit (127);
}

void stop (pid_t pid)
{
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);
    waitpid (pid, nullptr, 0);
}

// Starts a server on the given display; its number once it is ready, or an
// empty string when that display is taken or the server failed.
std::string startServer (int display, pid_t& pid)
{
    int fds[2];

    if (pipe (fds) != 0)
        return {};

    // -noreset keeps the atoms registered below when their client goes.
    pid = spawnQuietly ({ "Xvfb", ":" + std::to_string (display), "-displayfd", std::to_string (fds[1]), "-screen",
                          "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" });
    close (fds[1]);

    const auto ready = pid > 0 ? readLine (fds[0]) : std::string();
    close (fds[0]);

    if (ready.empty())
        stop (pid);

    return ready;
}
} // namespace

XvfbDisplay::XvfbDisplay()
{
    // Well away from :0, which JUCE in other test processes falls back to
    // when they have no DISPLAY, and spread so parallel runs rarely collide.
    std::string displayNumber;

    for (int attempt = 0; attempt < 20 && displayNumber.empty(); ++attempt)
        displayNumber = startServer (300 + (int) ((getpid() + attempt * 7919) % 600), serverPid);

    if (displayNumber.empty())
    {
        serverPid = -1;
        return;
    }

    setenv ("DISPLAY", (":" + displayNumber).c_str(), 1);
    available = internWindowManagerAtoms();
}

XvfbDisplay::~XvfbDisplay()
{
    stop (serverPid);
}
} // namespace testing_support
