// Holds a write lock on a whole file, taken as apt and dpkg take theirs (fcntl), until a signal
// ends it, and says "held" on standard output once it has it. The lock test of install-deps.sh
// holds the locks of an apt of its own with it.
// Usage: hold_lock FILE

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hold_lock FILE\n", stderr);
        return 2;
    }
    const int file = open(argv[1], O_RDWR | O_CREAT, 0640);
    if (file < 0) {
        std::perror(argv[1]);
        return 1;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // from the start, and a length of 0: to the end, however long
    if (fcntl(file, F_SETLK, &whole) != 0) {
        std::perror("fcntl(F_SETLK)");
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    // A test that dies without ending the holder leaves no lock behind for long: the alarm's
    // signal ends the process.
    constexpr unsigned longestHoldSeconds = 300;
    alarm(longestHoldSeconds);
    for (;;) {
        pause();
    }
}
