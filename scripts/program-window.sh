# Sourced by the scripts that drive the running program on an X server.

# Prints the id of the program's window once it is shown; fails if the process with the given
# id ends first or the window does not appear within 20 seconds.
program_window() {
    local program=$1 window=""
    for _ in $(seq 1 200); do
        window=$(xdotool search --onlyvisible --name '^Projectiles\.\.\.$' 2>/dev/null |
            head -n 1 || true)
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        kill -0 "$program" 2>/dev/null || {
            echo "the program ended before its window opened" >&2
            return 1
        }
        sleep 0.1
    done
    echo "the program's window did not appear" >&2
    return 1
}
