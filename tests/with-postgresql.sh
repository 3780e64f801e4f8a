#!/usr/bin/env bash
# Runs the tests named *PostgreSQL* of the given test binaries against a temporary PostgreSQL
# cluster (pg_virtualenv, from Debian's postgresql-common; as root it runs the server as the user
# postgres). Exits 77, which ctest reports as skipped, when no cluster can be had.
set -uo pipefail

if ! command -v pg_virtualenv >/dev/null 2>&1; then
    echo "PostgreSQL skipped: pg_virtualenv is not installed (package postgresql)"
    exit 77
fi
# As root, pg_virtualenv makes its cluster under one fixed name: runs take turns, and a cluster that
# a killed run left behind is dropped by the next one.
exec 9>/tmp/tabulon-postgresql.lock
if ! flock -w 600 9; then
    echo "PostgreSQL skipped: another test run kept the temporary cluster for ten minutes"
    exit 77
fi
if [ "$(id -u)" -eq 0 ]; then
    for marker in /etc/postgresql/*/regress/.by_pg_virtualenv; do
        [ -e "$marker" ] || continue
        version=$(basename "$(dirname "$(dirname "$marker")")")
        pg_dropcluster --stop "$version" regress >/dev/null 2>&1 || true
    done
fi
# The demo's tests put widgets on a screen that need not exist.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
pg_virtualenv sh -c '
    : > "$0/started"
    for binary in "$@"; do
        TABULON_POSTGRESQL=1 "$binary" --gtest_filter="*PostgreSQL*" --gtest_brief=1 || exit 1
    done' "$folder" "$@" </dev/null 2>"$folder/log"
status=$?
if [ "$status" -ne 0 ] && [ ! -e "$folder/started" ]; then
    echo "PostgreSQL skipped: the temporary cluster did not start: $(tail -n 1 "$folder/log")"
    exit 77
fi
cat "$folder/log" >&2
exit "$status"
