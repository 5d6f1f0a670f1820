#!/usr/bin/env bash
# Checks that scripts/install-deps.sh waits for the lock of another package manager, goes on once
# it is free and gives up, with a message that names the command to retry and a non-zero status,
# when it stays held for longer than APT_LOCK_WAIT. Its apt is one of the test's own: an
# APT_CONFIG that moves apt's whole tree (state, package lists, cache, sources, logs) and dpkg's
# status into a temporary folder, with no sources and one stand-in package installed there that
# the system lacks, so install-deps.sh calls apt-get update and install for it and apt-get finds
# it installed. The system's apt state and the network are never touched.
# Usage: check-lock-wait.sh HOLD_LOCK   (the helper that holds a lock; exits 77, skipped, unless
# run as root, since install-deps.sh calls apt-get only as root)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: install-deps.sh calls apt-get only as root"
    exit 77
fi
hold_lock=$(realpath "$1")
stand_in=projectiles-lock-test-stand-in
if dpkg-query -W "$stand_in" >/dev/null 2>&1; then
    echo "the system knows the stand-in package $stand_in" >&2
    exit 1
fi

root=$(mktemp -d)
holder=""
trap '[[ -n "$holder" ]] && kill "$holder" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d} "$root"/var/lib/dpkg \
    "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial "$root"/var/log/apt
: >"$root/etc/apt/sources.list"
cat >"$root/var/lib/dpkg/status" <<EOF
Package: $stand_in
Status: install ok installed
Architecture: all
Version: 1.0
Maintainer: The Projectiles developers <projectiles@example.org>
Description: stand-in for a package that install-deps.sh installs
EOF
cat >"$root/apt.conf" <<EOF
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
EOF
export APT_CONFIG=$root/apt.conf

# Waits until the file holds the text, for at most 90 s, and no longer than the process with the
# given id, which writes the file, runs. apt-get update runs before the wait begins, and on a
# machine busy with other builds it once took more than 30 s to get there.
wait_for() { # FILE TEXT PROCESS
    for _ in $(seq 1 900); do
        grep -qF "$2" "$1" 2>/dev/null && return 0
        kill -0 "$3" 2>/dev/null || break
        sleep 0.1
    done
    grep -qF "$2" "$1" 2>/dev/null && return 0
    echo "no \"$2\" in $(basename "$1"):" >&2
    cat "$1" >&2
    return 1
}

fail() {
    echo "$1; install-deps.sh wrote:" >&2
    cat "$root/output" >&2
    exit 1
}

# Without a lock held it installs at once and says nothing of waiting.
scripts/install-deps.sh "$stand_in" >"$root/output" 2>&1 || fail "install-deps.sh failed"
grep -q "Waiting" "$root/output" && fail "it waited with no lock held"
echo "ok: with no lock held it installs without waiting"

# The lock of dpkg is the one that apt-get install waits for by itself, that of the package
# lists the one that apt-get update gives up at once and install-deps.sh tries again.
waiting="Waiting for another package manager to finish"
# Long enough that apt-get update, which runs first on the same clock, leaves install part of it
# to wait in on a busy machine; with none left, apt-get install gives up without a word of waiting.
give_up=8
for lock in var/lib/dpkg/lock-frontend var/lib/apt/lists/lock; do
    for release in "once the wait has begun" never; do
        "$hold_lock" "$root/$lock" >"$root/holder" &
        holder=$!
        wait_for "$root/holder" held "$holder"
        held_by="process $holder (hold_lock) holds $root/$lock"
        status=0
        if [[ $release == never ]]; then
            APT_LOCK_WAIT=$give_up scripts/install-deps.sh "$stand_in" >"$root/output" 2>&1 || status=$?
            [[ $status -ne 0 ]] || fail "$lock held: it did not fail"
            kill -0 "$holder" 2>/dev/null || fail "$lock held: the holder ended early"
            grep -qF "$waiting: $held_by." "$root/output" || fail "$lock held: no wait said"
            grep -qF "Gave up after waiting $give_up s: $held_by." "$root/output" ||
                fail "$lock held: no giving up said"
            grep -qF "  apt-get update && apt-get install -y --no-install-recommends $stand_in" \
                "$root/output" || fail "$lock held: no command to retry named"
        else
            APT_LOCK_WAIT=60 scripts/install-deps.sh "$stand_in" >"$root/output" 2>&1 &
            install=$!
            wait_for "$root/output" "$waiting: $held_by." "$install"
            kill "$holder"
            wait "$install" || status=$?
            [[ $status -eq 0 ]] || fail "$lock released: it failed with status $status"
            grep -qF "going on" "$root/output" || fail "$lock released: no going on said"
            grep -q "Gave up" "$root/output" && fail "$lock released: it gave up"
        fi
        kill "$holder" 2>/dev/null || true
        wait "$holder" 2>/dev/null || true
        holder=""
        if [[ $release == never ]]; then
            echo "ok: $lock held throughout: it gives up"
        else
            echo "ok: $lock released $release: it goes on"
        fi
    done
done
