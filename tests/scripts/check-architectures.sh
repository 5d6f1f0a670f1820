#!/usr/bin/env bash
# Checks that scripts/install-deps.sh finds a package installed for the architecture it is
# needed for, where dpkg holds the same package for two architectures, and takes on an
# architecture that dpkg does not yet install for. Its dpkg is one of the test's own
# (DPKG_ADMINDIR): a copy of the system's status with stand-in packages added, installed for the
# machine's own architecture, for a foreign one, for both or for none; its apt (APT_CONFIG) has no
# sources, so a package it tries to install is never found. The system's dpkg and apt state and
# the network are never touched.
set -euo pipefail
cd "$(dirname "$0")/../.."

native=$(dpkg --print-architecture)
foreign=arm64
[[ $native == arm64 ]] && foreign=amd64
# An architecture that the test's dpkg does not install for until install-deps.sh adds it.
unknown=riscv64

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
admin=$root/var/lib/dpkg
mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d} "$admin"/{info,updates} \
    "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial "$root"/var/log/apt
: >"$root/etc/apt/sources.list"
cp /var/lib/dpkg/status "$admin/status"
printf '%s\n' "$native" "$foreign" >"$admin/arch"

stand_in() { # NAME ARCHITECTURE [STATUS]
    cat >>"$admin/status" <<EOF

Package: projectiles-test-$1
Status: ${3:-install ok installed}
Architecture: $2
Multi-Arch: $([[ $2 == all ]] && echo foreign || echo same)
Version: 1.0
Maintainer: The Projectiles developers <projectiles@example.org>
Description: stand-in for a package that install-deps.sh checks
EOF
}
stand_in both "$native"
stand_in both "$foreign"
stand_in native "$native"
stand_in foreign "$foreign"
stand_in any all
stand_in removed "$native" "deinstall ok config-files"
stand_in removed "$foreign"

cat >"$root/apt.conf" <<EOF
Dir "$root/";
Dir::State::status "$admin/status";
EOF
export APT_CONFIG=$root/apt.conf DPKG_ADMINDIR=$admin

# Each package name as install-deps.sh is given it, and whether it is there for the
# architecture asked for.
cases=(
    "both present"
    "both:$foreign present"
    "both:$native present"
    "native present"
    "native:$foreign missing"
    "foreign missing"
    "foreign:$foreign present"
    "any present"
    "removed missing"
    "removed:$foreign present"
    "both:$unknown missing"
)
present=()
missing=()
for case in "${cases[@]}"; do
    read -r name state <<<"$case"
    if [[ $state == present ]]; then
        present+=("projectiles-test-$name")
    else
        missing+=("projectiles-test-$name")
    fi
done

fail() {
    echo "$1; install-deps.sh wrote:" >&2
    cat "$root/output" >&2
    exit 1
}

# The packages that are there: nothing to install, nothing said.
scripts/install-deps.sh "${present[@]}" >"$root/output" 2>&1 ||
    fail "it failed for packages that are all installed"
[[ -s "$root/output" ]] && fail "it reported something for packages that are all installed"
echo "ok: finds ${present[*]} installed"

# All of them together: it names exactly the missing ones, for the user to install or, as root,
# as it installs them, which the test's apt cannot.
status=0
scripts/install-deps.sh "${present[@]}" "${missing[@]}" >"$root/output" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "it succeeded with packages missing"
if [[ $(id -u) -ne 0 ]]; then
    grep -qxF "These Debian packages are missing: ${missing[*]}" "$root/output" ||
        fail "it did not name exactly the missing packages"
    grep -qxF "  sudo dpkg --add-architecture $unknown" "$root/output" ||
        fail "it did not name the architecture to add"
    echo "ok: names exactly ${missing[*]} as missing, and the architecture $unknown to add"
    exit 0
fi
grep -qxF "Installing ${missing[*]}" "$root/output" ||
    fail "it did not install exactly the missing packages"
grep -qF "Adding the architecture $unknown to dpkg" "$root/output" ||
    fail "it did not say that it adds the architecture $unknown"
grep -qxF "$unknown" "$admin/arch" || fail "dpkg does not install for $unknown"
echo "ok: installs exactly ${missing[*]}, and adds the architecture $unknown"

# Once added, the architecture is not added again.
scripts/install-deps.sh "both:$unknown" >"$root/output" 2>&1 || true
grep -q "Adding the architecture" "$root/output" && fail "it added $unknown a second time"
echo "ok: adds the architecture $unknown only once"
