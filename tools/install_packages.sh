#!/usr/bin/env bash
# Installs the packages of tools/debian-packages.txt that this machine lacks,
# through sudo when not root. While another process holds the package lock (an
# upgrade running in the background) it waits for it, up to five minutes.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wanted=$(grep -v '^[[:space:]]*\(#\|$\)' "$here/tools/debian-packages.txt")
missing=()
for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
lock_wait=300  # seconds
retry_every=5

# A run that failed on a lock is tried again every few seconds, saying so,
# until the wait is over. apt-get's own wait (DPkg::Lock::Timeout) covers the
# dpkg lock alone, not the package lists' lock that an update takes, and is
# silent under -qq. Its messages in English, so that the lock's can be told.
apt_get() {
    local waited=0 errors status
    errors=$(mktemp)
    while true; do
        status=0
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 apt-get "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || [ "$waited" -ge "$lock_wait" ] ||
            ! grep -q "Could not get lock" "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        echo "Waiting for the package lock ($waited of $lock_wait s):" \
            "$(grep -m1 "Could not get lock" "$errors" | sed 's/^E: //')" >&2
        sleep "$retry_every"
        waited=$((waited + retry_every))
    done
}

apt_get update -qq
apt_get install -y -qq "${missing[@]}"
