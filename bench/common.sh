# Sourced by the benchmark scripts: the Release build they measure, and the tools
# they compare against.
#   bench_build BUILD_DIR TARGET...  configures BUILD_DIR as a Release build of the
#                                    programs alone (no tests, no window) where it is
#                                    not configured yet, then builds the targets
#   bench_needs SCRIPT PACKAGES TOOL...  ends the script with a line naming the
#                                    Debian packages when a tool is missing
bench_build() {
    local build=$1 top
    shift
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPIXADOR_TESTS=OFF -DPIXADOR_WINDOW=OFF >/dev/null
    fi
    cmake --build "$build" -j "$(nproc)" --target "$@" >/dev/null
}

bench_needs() {
    local script=$1 packages=$2 tool
    shift 2
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$script needs $tool (Debian: $packages)" >&2; exit 1; }
    done
}
