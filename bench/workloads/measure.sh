#!/bin/bash
# Whole-process medians of five runs, pinned to four cores: wall seconds, processor seconds (user +
# system: the figure to trust when the machine is shared) and peak resident MiB.
#   measure.sh TABULON COMMAND BOOK [OUT]    e.g. measure.sh build/apps/tabulon eval /tmp/w/W1.xlsx
set -euo pipefail
tool=$1; command=$2; shift 2
walls=(); cpus=(); rss=()
for _ in 1 2 3 4 5; do
    log=$(mktemp)
    taskset -c 0-3 /usr/bin/time -v "$tool" "$command" "$@" >/dev/null 2>"$log"
    walls+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$log")")
    cpus+=("$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' "$log")")
    rss+=("$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$log")")
    rm -f "$log"
done
median() { printf '%s\n' "$@" | sort -g | sed -n 3p; }
echo "$command $(basename "${1}"): $(median "${walls[@]}") s wall, $(median "${cpus[@]}") s cpu, $(median "${rss[@]}") MiB (wall: ${walls[*]}; MiB: ${rss[*]})"
