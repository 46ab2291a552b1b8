#!/bin/sh
# metrofab import against osmium cat -f opl on generated cities of about 50, 100 and 200 MB:
# wall time (the best of three runs) and peak memory of each, both on one core, measured by
# /usr/bin/time.
# usage: bench/citymodel/import_vs_osmium.sh [path/to/metrofab] [folder for the cities]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
metrofab=${1:-$here/../../build/release/apps/metrofab/metrofab}
dir=${2:-${TMPDIR:-/tmp}}
[ -x "$metrofab" ] || { echo "no metrofab at $metrofab (cmake --build build/release --target metrofab)" >&2; exit 2; }
command -v osmium >/dev/null || { echo "osmium is missing (apt-get install osmium-tool)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
one=""
command -v taskset >/dev/null && one="taskset -c $(($(nproc) - 1))"

measure() {  # prints "seconds peak-KB" of the command, the fastest of three runs
    for run in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$dir/.ombrel-time" $one "$@" >/dev/null 2>&1
        cat "$dir/.ombrel-time"
    done | sort -n | head -n 1
}

printf '%8s | %9s %9s %6s | %9s %9s %8s\n' "file MB" "ours s" "osmium s" "ratio" "ours MB" "osmium MB" "ours/file"
for n in 250000 500000 1000000; do
    f="$dir/ombrel-bench-city-$n.osm"
    if [ ! -f "$f" ]; then
        python3 "$here/generate_city.py" "$f.part" --min-nodes "$n" >/dev/null
        mv "$f.part" "$f"
    fi
    cat "$f" >/dev/null  # both read from the page cache
    set -- $(measure "$metrofab" import "$f") $(measure osmium cat -f opl "$f" -o /dev/null -O)
    bytes=$(stat -L -c %s "$f")
    awk -v b="$bytes" -v ot="$1" -v om="$2" -v pt="$3" -v pm="$4" 'BEGIN {
        printf "%8.1f | %9.2f %9.2f %6.2f | %9.1f %9.1f %8.2f\n", b / 1e6, ot, pt, ot / pt, om / 1024, pm / 1024, om * 1024 / b }'
done
rm -f "$dir/.ombrel-time"
