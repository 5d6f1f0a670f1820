#include "support/StdoutCapture.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The C runtime's tmpfile() makes its file in the root of the current drive, which an ordinary
// user may not write; the user's temporary folder is the place. The file goes when closed.
std::FILE* scratchFile() {
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "out", 0, path) == 0) {
        return nullptr;
    }
    const int fd = _open(path, _O_RDWR | _O_BINARY | _O_TEMPORARY);
    return fd < 0 ? nullptr : _fdopen(fd, "w+b");
}

// Reads from offset without moving the file position that standard output, which shares it,
// writes at.
long readAt(int fd, char* into, unsigned size, long long offset) {
    const long long position = _lseeki64(fd, 0, SEEK_CUR);
    _lseeki64(fd, offset, SEEK_SET);
    const int n = _read(fd, into, size);
    _lseeki64(fd, position, SEEK_SET);
    return n;
}

constexpr int stdoutFd = 1;
#else
std::FILE* scratchFile() {
    return std::tmpfile();
}

long readAt(int fd, char* into, unsigned size, long long offset) {
    return static_cast<long>(pread(fd, into, size, static_cast<off_t>(offset)));
}

constexpr int stdoutFd = STDOUT_FILENO;
#endif

} // namespace

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    file = scratchFile();
    saved = dup(stdoutFd);
    dup2(fileno(file), stdoutFd);
}

StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved, stdoutFd);
    close(saved);
    std::fclose(file);
}

std::string StdoutCapture::written() const {
    std::string text;
    char chunk[4096];
    for (;;) {
        const long n = readAt(fileno(file), chunk, sizeof chunk, static_cast<long long>(text.size()));
        if (n <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}
