/*
 * Starts a program with its output on two pipes, finds its window by process and title, then posts
 * input messages to that window and copies its pixels from the screen. waitForWindow must succeed
 * before the window is read or driven, because it stores the handle those methods use. Output
 * moves from the pipes through collect into two strings, which the take methods hand over and
 * empty. The waiting loops poll and collect as they go, so a full pipe does not stall the program.
 */
#include "support/WindowsProgram.h"

#include "support/CollectingPause.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace {

HANDLE handle(void* h) {
    return static_cast<HANDLE>(h);
}

HWND hwnd(void* h) {
    return static_cast<HWND>(h);
}

// Carries the criteria into the EnumWindows callback and the result back out, since the callback
// gets only one LPARAM.
struct Search {
    DWORD processId;
    const std::string* title;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match, TRUE moves on to the next window. The
// owner check keeps out another process's window with the same title.
BOOL CALLBACK matchWindow(HWND candidate, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(candidate, &owner);
    char text[256] = {};
    GetWindowTextA(candidate, text, sizeof text);
    if (owner == search.processId && IsWindowVisible(candidate) && *search.title == text) {
        search.found = candidate;
        return FALSE;
    }
    return TRUE;
}

// Takes whatever the pipe holds now without waiting for more.
void drain(HANDLE pipe, std::string& into) {
    for (;;) {
        // Peeking first matters because ReadFile on an empty pipe would block. The peek also fails
        // once the pipe is empty and its writer has gone, which ends the loop.
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
            return;
        }
        std::vector<char> chunk(available);
        DWORD read = 0;
        if (!ReadFile(pipe, chunk.data(), available, &read, nullptr) || read == 0) {
            return;
        }
        into.append(chunk.data(), read);
    }
}

// Packs x into the low word and y into the high word, as mouse messages carry them: (3, 2) becomes
// 0x00020003.
LPARAM pointParameter(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace

WindowsProgram::WindowsProgram(const std::string& path) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE errorRead = nullptr;
    HANDLE errorWrite = nullptr;
    if (!CreatePipe(&outputRead, &outputWrite, &inheritable, 1 << 20) ||
        !CreatePipe(&errorRead, &errorWrite, &inheritable, 1 << 16)) {
        throw std::runtime_error("CreatePipe failed");
    }
    // Only the child's ends are inherited.
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outputWrite;
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION info{};
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine = "\"" + path + "\"";
    const BOOL started = CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
    // The child holds its own copies of the write ends. If these stayed open here, the pipes would
    // never count as broken after the child ends.
    CloseHandle(outputWrite);
    CloseHandle(errorWrite);
    if (!started) {
        CloseHandle(outputRead);
        CloseHandle(errorRead);
        throw std::runtime_error("could not start " + path);
    }
    CloseHandle(info.hThread);
    // The process handle stays open until the destructor, since running() and the exit status
    // depend on it.
    process = info.hProcess;
    processId = info.dwProcessId;
    outputPipe = outputRead;
    errorPipe = errorRead;
}

WindowsProgram::~WindowsProgram() {
    if (running()) {
        TerminateProcess(handle(process), 1);
        // TerminateProcess only starts the ending, so this waits up to five seconds for it to
        // finish.
        WaitForSingleObject(handle(process), 5000);
    }
    CloseHandle(handle(outputPipe));
    CloseHandle(handle(errorPipe));
    CloseHandle(handle(process));
}

bool WindowsProgram::waitForWindow(const std::string& title, Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Gives up before the deadline if the process ends, as no window can then appear.
    while (std::chrono::steady_clock::now() < deadline && running()) {
        Search search{processId, &title, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            window = search.found;
            return true;
        }
        pause(Seconds(0.05));
    }
    return false;
}

std::string WindowsProgram::windowTitle() const {
    char text[256] = {};
    GetWindowTextA(hwnd(window), text, sizeof text);
    return text;
}

ScreenRect WindowsProgram::frame() const {
    RECT r{};
    GetWindowRect(hwnd(window), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

ScreenRect WindowsProgram::drawingArea() const {
    RECT r{};
    GetClientRect(hwnd(window), &r);
    // A client rectangle starts at (0, 0) in its own coordinates, so the position on the screen
    // has to come from converting that corner.
    POINT origin{0, 0};
    ClientToScreen(hwnd(window), &origin);
    return {origin.x, origin.y, r.right - r.left, r.bottom - r.top};
}

BackBuffer WindowsProgram::capture() const {
    const ScreenRect area = drawingArea();
    BackBuffer image = BackBuffer::blank(area.width, area.height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = area.width;
    format.bmiHeader.biHeight = area.height; // positive: the bottom row first, as GL counts
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The source is the screen, not the window, so anything lying over the drawing area is copied
    // too.
    BitBlt(memory, 0, 0, area.width, area.height, screen, area.x, area.y, SRCCOPY);
    // GDI may batch its calls; the copy must be complete before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // Four bytes a pixel leave the rows without padding: at width 100, x = 2, y = 1 starts
            // at byte 408.
            const unsigned char* p = pixels + (static_cast<size_t>(y) * area.width + x) * 4;
            // The bitmap stores blue, green, red, so the order is turned round here.
            image.set(x, y, Rgb{p[2], p[1], p[0]});
        }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

void WindowsProgram::type(unsigned char character) {
    // Posting returns at once, so the program may not have handled the character yet when this
    // returns.
    PostMessageA(hwnd(window), WM_CHAR, static_cast<WPARAM>(character), 1);
}

void WindowsProgram::drag(int button, int fromX, int fromY, int toX, int toY) {
    // button indexes these three tables, so it must be 0, 1 or 2.
    static const UINT down[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const UINT up[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static const WPARAM held[] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
    // The press, a single motion to the end and the release, as one quick drag gives them.
    PostMessageA(hwnd(window), down[button], held[button], pointParameter(fromX, fromY));
    PostMessageA(hwnd(window), WM_MOUSEMOVE, held[button], pointParameter(toX, toY));
    PostMessageA(hwnd(window), up[button], 0, pointParameter(toX, toY));
}

void WindowsProgram::requestClose() {
    PostMessageA(hwnd(window), WM_CLOSE, 0, 0);
}

bool WindowsProgram::running() const {
    // A zero timeout makes this a poll: WAIT_TIMEOUT means the process has not ended.
    return WaitForSingleObject(handle(process), 0) == WAIT_TIMEOUT;
}

std::optional<unsigned long> WindowsProgram::waitForExit(Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        pause(Seconds(0.02));
    }
    // Picks up what was written after the last pause; it stays in the strings for a later take.
    collect();
    DWORD status = 0;
    // The running check comes first because GetExitCodeProcess also succeeds for a live process,
    // giving STILL_ACTIVE.
    if (running() || !GetExitCodeProcess(handle(process), &status)) {
        return std::nullopt;
    }
    return status;
}

void WindowsProgram::collect() {
    drain(handle(outputPipe), pending);
    drain(handle(errorPipe), errors);
}

std::string WindowsProgram::takeOutput() {
    collect();
    std::string taken;
    // Swapping leaves pending empty, so no output is handed over twice.
    taken.swap(pending);
    return taken;
}

std::string WindowsProgram::takeErrors() {
    collect();
    std::string taken;
    taken.swap(errors);
    return taken;
}

std::string WindowsProgram::waitForOutput(std::size_t bytes, Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    collect();
    // Output collected earlier but not yet taken counts towards bytes. The result may be longer
    // than asked, or shorter after a timeout.
    while (pending.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        pause(Seconds(0.02));
    }
    return takeOutput();
}

void WindowsProgram::pause(Seconds duration) {
    pauseCollecting(duration, [this] { collect(); });
}
