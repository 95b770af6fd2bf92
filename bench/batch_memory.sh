#!/usr/bin/env bash
# How the memory of a batch grows with its number of names: the peak resident size
# (GNU time's %M) of `pixador-convert -q -d OUT` (one conversion for each processor)
# over 2,000, 20,000 and 100,000 screens, named on the command line and read from a
# list (--files-from), next to the bytes of the names themselves. The screens are
# hard links to a few SCREEN 8 dumps, and each bitmap's name in OUT is a link to
# /dev/null, which is written through: every conversion is whole, and the disk holds
# nothing but names.
#   bench/batch_memory.sh [BUILD_DIR]      (a Release build: build-release by default)
#   BASELINE=path/to/an/older/pixador-convert bench/batch_memory.sh   adds its figures
#   COUNTS="2000 20000" bench/batch_memory.sh                         other lengths
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-convert
[ -x /usr/bin/time ] || { echo "batch_memory.sh needs GNU time (apt-get install time)" >&2; exit 1; }
converter=$build/pixador-convert
baseline=${BASELINE:-}
counts=${COUNTS:-2000 20000 100000}
work=$(mktemp -d /tmp/pixador-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in out

# Names made by the thousand: a shell would take minutes for 100,000 of them. A
# dump takes at most 50,000 links (ext4 allows 65,000).
make_names() {
    /usr/bin/python3 - "$1" "$top/samples/BARS.SC8" <<'PYTHON'
import os, shutil, sys
count, sample = int(sys.argv[1]), sys.argv[2]
for i in range(count):
    name, bitmap = "in/P%d.SC8" % i, "out/P%d.BMP" % i
    if os.path.lexists(name):
        continue
    if i % 50000 == 0:
        shutil.copyfile(sample, name)
    else:
        os.link("in/P%d.SC8" % (i - i % 50000), name)
    os.symlink("/dev/null", bitmap)
PYTHON
}

# The peak resident size in MB of one run of the command.
peak() {
    local kilobytes
    kilobytes=$( (ulimit -s 65536; /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1) )
    awk -v k="$kilobytes" 'BEGIN { printf "%.1f", k / 1024 }'
}

first_count="" first_line="" first_listed=""
printf '%8s %12s %18s %18s' names "names (MB)" "command line (MB)" "--files-from (MB)"
[ -n "$baseline" ] && printf ' %20s' "baseline, line (MB)"
printf '\n'
for count in $counts; do
    make_names "$count"
    names=()
    for ((i = 0; i < count; ++i)); do names+=("in/P$i.SC8"); done
    printf '%s\n' "${names[@]}" >list
    bytes=$(wc -c <list)
    line=$(peak "$converter" -q -d out "${names[@]}")
    listed=$(peak "$converter" -q --files-from list -d out)
    printf '%8d %12.1f %18s %18s' "$count" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$line" "$listed"
    [ -n "$baseline" ] && printf ' %20s' "$(peak "$baseline" -q -d out "${names[@]}")"
    printf '\n'
    [ -z "$first_count" ] && first_count=$count first_line=$line first_listed=$listed first_bytes=$bytes
    last_count=$count last_line=$line last_listed=$listed last_bytes=$bytes
done
# What each name more costs, from the fewest names to the most, next to its own length.
if [ "$last_count" != "$first_count" ]; then awk -v n0="$first_count" -v n1="$last_count" -v l0="$first_line" -v l1="$last_line" \
    -v f0="$first_listed" -v f1="$last_listed" -v b0="$first_bytes" -v b1="$last_bytes" 'BEGIN {
        d = n1 - n0
        printf "a name more (%.1f bytes long with its line feed): command line %.0f bytes, --files-from %.0f bytes\n",
            (b1 - b0) / d, (l1 - l0) * 1048576 / d, (f1 - f0) * 1048576 / d }'
fi
