#!/usr/bin/env bash
# Makes sure the Debian packages the build, the tests and the demo need are present.
# As root it installs what is missing; otherwise it prints the exact apt-get line and fails.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
    # The Russian texts of the platform's own buttons and dialogs.
    qt6-translations-l10n
    libzip-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-openpyxl
    # The demo host on a PostgreSQL server, and the temporary cluster its tests start (pg_virtualenv).
    libqt6sql6-psql postgresql
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
else
    echo "setup: missing packages; run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
