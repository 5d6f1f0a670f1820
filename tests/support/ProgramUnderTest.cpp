/*
 * Starts a program as a child process, finds its window on the X server, sends it input and reads
 * back its pixels and output. The waits poll: each round tests a condition and then calls pause,
 * which passes takeOutputInto along so that the pipes are emptied into pending and errors and the
 * child does not stall on a full one. How the child ended is recorded in reap alone, which both
 * running and the destructor go through. waitForWindow has to succeed before input, geometry or
 * captures are used, because they act on the window it stored.
 */
#include "support/ProgramUnderTest.h"

#include "support/CollectingPause.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

Display* xDisplay(void* display) {
    return static_cast<Display*>(display);
}

// The pointers lead into strings, so that vector must outlive the result and stay unchanged while
// it is in use. The null at the end is how the spawn functions find the end of the list.
std::vector<char*> toArgv(std::vector<std::string>& strings) {
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The process of the X client that created window, or 0 when the server cannot tell.
pid_t ownerOf(Display* display, Window window) {
    XResClientIdSpec query{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    pid_t owner = 0;
    // When the query fails or no entry carries a process id, owner stays 0, which equals the id of
    // no started program, so findTitled then passes the window over.
    if (XResQueryClientIds(display, 1, &query, &count, &values) == Success) {
        for (long i = 0; i < count; ++i) {
            const pid_t pid = XResGetClientPid(&values[i]);
            if (pid > 0) {
                owner = pid;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    return owner;
}

// The title alone is not enough: the GL tests open the program's window, with its title, on the
// same server, and may be running beside a program test.
Window findTitled(Display* display, Window parent, const std::string& title, pid_t owner) {
    Window root;
    Window parentOut;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of parent are listed, so a window that a window manager has put inside
    // a frame of its own is not found from the root.
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes attributes;
            // A window that exists but is not yet mapped fails the IsViewable test and is looked
            // for again in the next round of waitForWindow. The owner is asked for last, so that
            // query goes out only for windows that already match.
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && ownerOf(display, children[i]) == owner) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// X errors from a window that has just gone away must not end the test process.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The factor that PROJECTILES_PROGRAM_SLOWDOWN gives, or 1.
double programSlowdown() {
    const char* given = std::getenv("PROJECTILES_PROGRAM_SLOWDOWN");
    if (given == nullptr || *given == '\0') {
        return 1.0;
    }
    char* end = nullptr;
    const double factor = std::strtod(given, &end);
    // The whole text must be a number: "2x" leaves end at the x and throws, as does "0.5". Writing
    // the test as a negated >= also turns away NaN, which compares false with everything.
    if (*end != '\0' || !(factor >= 1.0)) {
        throw std::runtime_error(
            std::string("PROJECTILES_PROGRAM_SLOWDOWN is a factor of 1 or more, not '") + given +
            "'");
    }
    return factor;
}

} // namespace

int runCommand(const std::vector<std::string>& argv) {
    std::vector<std::string> copy = argv;
    std::vector<char*> raw = toArgv(copy);
    pid_t child = 0;
    // The command is looked up on PATH and inherits this process's environment and streams. A
    // command that could not be started gives -1, the same as one ended by a signal.
    if (posix_spawnp(&child, raw[0], nullptr, nullptr, raw.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramUnderTest::ProgramUnderTest(const std::string& path, const std::vector<std::string>& args,
                                   const std::vector<std::string>& givenEnvironment,
                                   const StandardOutput& output)
    : slowdown(programSlowdown()) {
    // The program ends through exit() with its GL context alive, as designed, and Mesa unloads
    // its driver before the leak checker runs, so the driver's own allocations would be
    // reported unnamed. Leaks of the program itself are checked by a dedicated run.
    std::vector<std::string> environment = givenEnvironment;
    const bool asanGiven =
        std::any_of(environment.begin(), environment.end(),
                    [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
    if (!asanGiven) {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        // This entry replaces the inherited ASAN_OPTIONS, so it has to carry the inherited options
        // along: "abort_on_error=1" becomes "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0". The
        // addition stands last because a later option overrides an earlier one.
        environment.push_back(std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") +
                              ":detect_leaks=0");
    }
    int fds[2];
    int errorFds[2];
    if (pipe(fds) != 0 || pipe(errorFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (output.kind) {
    case StandardOutput::Kind::pipe:
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        break;
    case StandardOutput::Kind::file:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case StandardOutput::Kind::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, errorFds[1], STDERR_FILENO);
    // File actions run in the order they were added, so these closes come after the copies onto
    // stdout and stderr. A read end left open in the child would keep its own pipe alive, and
    // closeOutput could then not make its writes fail.
    for (int fd : {fds[0], fds[1], errorFds[0], errorFds[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    // A test runner may ignore SIGPIPE, and the child would inherit that.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argvStrings{path};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv = toArgv(argvStrings);

    // Each NAME=value given replaces the inherited NAME.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&entry](const std::string& given) {
                // The compared length takes in the '=', so a given "PATH=/bin" compares 5
                // characters and replaces "PATH=/usr/bin" but leaves "PATHEXT=x" alone. Each given
                // string must therefore contain an '='.
                const size_t name = given.find('=') + 1;
                return entry.compare(0, name, given, 0, name) == 0;
            });
        if (!replaced) {
            envStrings.push_back(entry);
        }
    }
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    std::vector<char*> envp = toArgv(envStrings);

    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, which is why failed itself
    // goes to strerror below.
    const int failed =
        posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent gives up its write ends, so that the child's copies are the ones that count and
    // the pipes reach end of file once they are closed.
    close(fds[1]);
    close(errorFds[1]);
    // With stdout in a file or closed, nothing writes to this pipe. The -1 left in its place
    // becomes outputFd, which the reading and closing code takes as no pipe.
    if (output.kind != StandardOutput::Kind::pipe) {
        close(fds[0]);
        fds[0] = -1;
    }
    if (failed != 0) {
        if (fds[0] >= 0) {
            close(fds[0]);
        }
        close(errorFds[0]);
        throw std::runtime_error("could not start " + path + ": " + std::strerror(failed));
    }
    processId = child;
    outputFd = fds[0];
    errorFd = errorFds[0];
    if (outputFd >= 0) {
        // takeOutputInto reads until nothing is left, and on a blocking descriptor that last read
        // would hang until the program wrote again. The flag belongs to the read end alone, so the
        // program's own writes still block as usual.
        fcntl(outputFd, F_SETFL, fcntl(outputFd, F_GETFL) | O_NONBLOCK);
    }
    fcntl(errorFd, F_SETFL, fcntl(errorFd, F_GETFL) | O_NONBLOCK);
    // The handler applies to the whole test process, not just this connection, and stays installed
    // after this object is gone.
    XSetErrorHandler(ignoreXError);
    display = XOpenDisplay(nullptr);
}

ProgramUnderTest::~ProgramUnderTest() {
    // Until it is reaped, an ended child keeps its process id, so the signal cannot reach an
    // unrelated process that was given the same number.
    if (!reaped && processId > 0) {
        kill(processId, SIGKILL);
        reap(true);
    }
    if (outputFd >= 0) {
        close(outputFd);
    }
    if (errorFd >= 0) {
        close(errorFd);
    }
    if (display != nullptr) {
        XCloseDisplay(xDisplay(display));
    }
}

unsigned long ProgramUnderTest::waitForWindow(const std::string& title, Seconds timeout) {
    // Only the limit is stretched here; pause stretches its own duration. At a slowdown of 3, the
    // default 20 seconds become 60 and each 0.05 second pause 0.15.
    const auto deadline = std::chrono::steady_clock::now() + timeout * slowdown;
    while (display != nullptr && std::chrono::steady_clock::now() < deadline && running()) {
        window =
            findTitled(xDisplay(display), DefaultRootWindow(xDisplay(display)), title, processId);
        if (window != 0) {
            // The GL tests that run beside the program tests open their windows at (0, 0), over
            // the program's, and move them aside only after their set-up. With the server
            // keeping the program's pixels where another window covers them, a capture reads
            // what the program drew, not the covering window.
            XSetWindowAttributes attributes{};
            attributes.backing_store = Always;
            XChangeWindowAttributes(xDisplay(display), window, CWBackingStore, &attributes);
            XSync(xDisplay(display), False);
            return window;
        }
        pause(Seconds(0.05));
    }
    window = 0;
    return 0;
}

WindowGeometry ProgramUnderTest::windowGeometry() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(xDisplay(display), window, &attributes);
    WindowGeometry geometry{0, 0, attributes.width, attributes.height};
    Window child;
    // The x and y among the attributes are relative to the parent window, so the window's own
    // corner (0, 0) is translated to the root to get its place on the screen.
    XTranslateCoordinates(xDisplay(display), window, DefaultRootWindow(xDisplay(display)), 0, 0,
                          &geometry.x, &geometry.y, &child);
    return geometry;
}

void ProgramUnderTest::key(const std::string& keyName) {
    xdotool({"key", keyName});
}

void ProgramUnderTest::xdotool(const std::vector<std::string>& arguments) {
    // Without a window manager keys go nowhere until the window has the input focus.
    std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(window)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    runCommand(command);
}

void ProgramUnderTest::drag(int xButton, int fromX, int fromY, int toX, int toY) {
    const std::string id = std::to_string(window);
    const std::string button = std::to_string(xButton);
    // One warp per move: the program sees the press, a single motion to the end and the release.
    xdotool({"mousemove", "--window", id, std::to_string(fromX), std::to_string(fromY), "mousedown",
             button, "mousemove", "--window", id, std::to_string(toX), std::to_string(toY),
             "mouseup", button});
}

void ProgramUnderTest::requestClose() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(xDisplay(display), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(xDisplay(display), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An event sent with an empty mask goes to the client that created the window, here the
    // program. The flush is needed because Xlib otherwise holds the request in its buffer.
    XSendEvent(xDisplay(display), window, False, NoEventMask, &event);
    XFlush(xDisplay(display));
}

BackBuffer ProgramUnderTest::capture() const {
    const WindowGeometry attributes = windowGeometry();
    BackBuffer image = BackBuffer::blank(attributes.width, attributes.height);
    XImage* x = XGetImage(xDisplay(display), window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // With no pixels to be had, for instance when the window has gone away, the caller gets the
    // blank image instead of an error.
    if (x == nullptr) {
        return image;
    }
    for (int row = 0; row < attributes.height; ++row) {
        for (int column = 0; column < attributes.width; ++column) {
            const unsigned long pixel = XGetPixel(x, column, row);
            // X counts rows from the top and BackBuffer from the bottom: in a window 100 high, row
            // 0 lands at y 99. Each pixel is read as 8 bits per channel with red highest, so
            // 0x336699 gives 51, 102, 153.
            image.set(column, attributes.height - 1 - row,
                      Rgb{static_cast<unsigned char>((pixel >> 16) & 0xff),
                          static_cast<unsigned char>((pixel >> 8) & 0xff),
                          static_cast<unsigned char>(pixel & 0xff)});
        }
    }
    XDestroyImage(x);
    return image;
}

BackBuffer ProgramUnderTest::waitForPicture(
    const std::function<bool(const BackBuffer& picture, const BackBuffer& previous)>& shows,
    Seconds interval, Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout * slowdown;
    BackBuffer previous = capture();
    for (;;) {
        pause(interval);
        BackBuffer picture = capture();
        // The first capture serves only as previous, so shows is first asked after one interval. A
        // picture also comes back when time runs out or the program ends, so the caller has to
        // check it for itself.
        if (shows(picture, previous) || std::chrono::steady_clock::now() >= deadline ||
            !running()) {
            return picture;
        }
        previous = std::move(picture);
    }
}

void ProgramUnderTest::reap(bool block) {
    if (reaped) {
        return;
    }
    int status = 0;
    // Without blocking, waitpid returns 0 while the child runs, and nothing is recorded. Once the
    // child is collected its id may be reused, hence the early return on reaped.
    const pid_t result = waitpid(processId, &status, block ? 0 : WNOHANG);
    if (result == processId) {
        reaped = true;
        if (WIFEXITED(status)) {
            exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            terminatingSignal = WTERMSIG(status);
        }
    }
}

bool ProgramUnderTest::running() {
    reap(false);
    return !reaped;
}

std::optional<int> ProgramUnderTest::waitForExit(Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout * slowdown;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        // Without this reading, a program with much left to print could block on a full pipe and
        // never reach its exit. What it writes last may still be in the pipe afterwards, where
        // takeOutput finds it.
        takeOutputInto();
        pause(Seconds(0.02));
    }
    return exitStatus;
}

std::optional<int> ProgramUnderTest::quit(Seconds timeout) {
    key("Escape");
    return waitForExit(timeout);
}

std::string ProgramUnderTest::takeOutput() {
    takeOutputInto();
    std::string taken;
    taken.swap(pending);
    return taken;
}

std::string ProgramUnderTest::waitForOutput(size_t bytes, Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout * slowdown;
    takeOutputInto();
    while (pending.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        pause(Seconds(0.02));
        takeOutputInto();
    }
    // Everything collected is handed over, which can be more than bytes, or less when the deadline
    // came first.
    return takeOutput();
}

void ProgramUnderTest::closeOutput() {
    // Output already in the pipe is saved to pending first, since closing the read end discards
    // it. Later writes by the program then raise SIGPIPE, which the constructor set to its default
    // action.
    takeOutputInto();
    if (outputFd >= 0) {
        close(outputFd);
        outputFd = -1;
    }
}

void ProgramUnderTest::takeOutputInto() {
    char chunk[65536];
    for (const auto& [fd, into] : {std::pair{outputFd, &pending}, std::pair{errorFd, &errors}}) {
        while (fd >= 0) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            // Zero is end of file and a negative result usually means that the pipe is empty for
            // now; both end the reading of this stream until the next call.
            if (n <= 0) {
                break;
            }
            into->append(chunk, static_cast<size_t>(n));
        }
    }
}

std::string ProgramUnderTest::takeErrors() {
    takeOutputInto();
    std::string taken;
    taken.swap(errors);
    return taken;
}

long ProgramUnderTest::residentKibibytes() const {
    return statusKibibytes("VmRSS:");
}

long ProgramUnderTest::peakResidentKibibytes() const {
    return statusKibibytes("VmHWM:");
}

long ProgramUnderTest::statusKibibytes(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(processId) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

void ProgramUnderTest::pause(Seconds duration) {
    pauseCollecting(duration * slowdown, [this] { takeOutputInto(); });
}
