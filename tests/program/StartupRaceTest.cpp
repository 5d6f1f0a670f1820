#include "BuiltProgram.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A private Xvfb of the test's own, started without -noreset, so that it resets whenever its
// last client leaves.
class ResettingXServer {
  public:
    ResettingXServer() {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> arguments{XVFB_EXECUTABLE, "-displayfd", std::to_string(ready[1]),
                                           "-screen",       "0",          "1920x1200x24",
                                           "-nolisten",     "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            server = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (server > 0 && poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (!number.empty()) {
            display = ":" + number;
        }
    }
    ~ResettingXServer() {
        if (server > 0) {
            kill(server, SIGTERM);
            while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ResettingXServer(const ResettingXServer&) = delete;
    ResettingXServer& operator=(const ResettingXServer&) = delete;

    // The display name, e.g. ":3", or empty if the server did not start.
    std::string display;

  private:
    pid_t server = -1;
};

// The server must reset when its last client leaves, since that reset is what the start can
// lose to: a display check that closes its connection before GLUT opens its own leaves the
// server without clients for a moment, the server resets, and GLUT's connection arrives in the
// reset and is refused with freeglut's "failed to open display". A plain `Xvfb :N` or a bare
// xinit resets so. The test run's shared server is started with -noreset and always has the
// tests connected, so it never resets and can never show the fault. A fresh server for every
// start makes the program its first and only client: the only reset is the one its own start
// could cause. A check that let go early failed 17 of 300 starts on fresh servers, about one in
// eighteen; sixty starts catch that 97 times in a hundred.
TEST(ProgramStart, StartsEveryTimeOnAServerThatResetsWhenItsLastClientLeaves) {
    constexpr int starts = 60;
    // freeglut gives up within milliseconds of a refused connection; half a second is ample.
    const ProgramUnderTest::Seconds settle(0.5);
    for (int start = 1; start <= starts; ++start) {
        const ResettingXServer server;
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
        ProgramUnderTest run(programPath, {}, {"DISPLAY=" + server.display});
        run.pause(settle);
        ASSERT_TRUE(run.running())
            << "start " << start << " of " << starts << " ended: " << run.takeErrors();
    }
}

// Killed in flight, the X server takes the program with it through Xlib's handler of a lost
// connection: status 1 and Xlib's own message. Xlib chooses that message by errno as the last
// failed call on the connection left it: "broken" for EPIPE, otherwise the error's number and
// name, EAGAIN from a read that found nothing yet when the loss shows up at the next one. The
// per-frame flush of the intervals in between must leave errno as it found it; cleared, it
// gave "XIO:  fatal IO error 0 (Success)", which names no cause at all.
TEST(ProgramXServer, KilledInFlightEndsItWithStatusOneAndXlibsMessage) {
    std::optional<ResettingXServer> server(std::in_place);
    const std::string display = server->display;
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ProgramUnderTest run(programPath, {}, {"DISPLAY=" + display});
    // The driver's own connection is to the test run's server; this server gets its key from
    // xdotool, which waits for the window and focuses it first.
    ASSERT_EQ(runCommand({"timeout", "20", "env", "DISPLAY=" + display, "xdotool", "search",
                          "--sync", "--onlyvisible", "--name", "^Projectiles\\.\\.\\.$",
                          "windowfocus", "--sync", "key", "space"}),
              0);
    ASSERT_FALSE(run.waitForOutput(1, ProgramUnderTest::Seconds(20)).empty()) << "no flight began";
    server.reset();
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << "signal " << run.signalled();
    EXPECT_EQ(*status, 1);
    const std::string errors = run.takeErrors();
    const bool broken = errors.find("X connection to " + display + " broken") != std::string::npos;
    const bool failedCall = errors.find("XIO:  fatal IO error ") != std::string::npos;
    EXPECT_TRUE(broken || failedCall) << errors;
    EXPECT_EQ(errors.find("fatal IO error 0 "), std::string::npos) << errors;
}

} // namespace
