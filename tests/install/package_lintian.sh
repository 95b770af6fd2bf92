#!/usr/bin/env bash
# The .deb as it is released: configured as a package is built (optimised, with
# the hardening flags, without the sanitizers and the tests) in a folder of its
# own, made by cpack, and checked by Debian's lintian with every tag shown. Any
# error or warning fails, and so do the tags a packager would have to mend
# (hardening, unstripped binaries, documentation out of place). The folder is
# kept, so that later runs build only what changed.
# Usage: package_lintian.sh PACKAGE_BUILD_DIR SOURCE_DIR VERSION
package_build=${1:?the folder to build the package in}
source_dir=$(realpath "${2:?the source folder}")
version=${3:?the project version}
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cmake cpack lintian dpkg-deb readelf; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (see scripts/packages.txt)"; exit 77; }
done
work=$(mktemp -d /tmp/pixador-lintian.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$package_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXADOR_HARDENING=ON \
    -DPIXADOR_SANITIZE=OFF -DPIXADOR_TESTS=OFF -DPIXADOR_BENCH=OFF -DPIXADOR_FUZZ=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "the package build does not configure"; }
cmake --build "$package_build" -j 4 >"$work/build.log" 2>&1 || { tail -50 "$work/build.log" >&2; fail "the package does not build"; }
cpack -G DEB --config "$package_build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/package/pixador_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no pixador_${version}_*.deb was made"

# Every tag lintian knows, pedantic and experimental ones included.
lintian -EvIL +pedantic "$deb" >"$work/lintian.txt" 2>"$work/lintian.err"
cat "$work/lintian.txt"
grep -v "running with root privileges" "$work/lintian.err" >&2
grep -q "^[EW]: " "$work/lintian.txt" && fail "lintian reports errors or warnings"
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-pie hardening-no-relro \
    binary-has-unneeded-section unstripped-binary-or-object package-contains-documentation-outside-usr-share-doc \
    no-copyright-file no-changelog possible-documentation-but-no-doc-base-registration; do
    grep -q ": $tag" "$work/lintian.txt" && fail "lintian: $tag"
done

# What lintian takes on trust: the flags are really in the programs.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
for program in pixador pixador-convert; do
    file="$work/root/usr/bin/$program"
    readelf -h "$file" | grep -q "Type: *DYN" || fail "$program is not a position-independent executable"
    readelf -l "$file" | grep -q "GNU_RELRO" || fail "$program has no read-only relocations"
    readelf -d "$file" | grep -q "FLAGS.*\bNOW\b" || fail "$program binds its symbols lazily"
    readelf -W --dyn-syms "$file" | grep -q "__stack_chk_fail" || fail "$program has no stack protector"
    readelf -W --dyn-syms "$file" | grep -q "__[a-z]*_chk@" || fail "$program calls no fortified function"
    readelf -S "$file" | grep -q "\.debug_\|\.comment\|\.symtab" && fail "$program is not stripped"
done
module=$(find "$work/root/usr/lib" -name pixador-pictures.so)
[ -n "$module" ] || fail "the package has no pixador-pictures.so"
readelf -l "$module" | grep -q "GNU_RELRO" || fail "pixador-pictures.so has no read-only relocations"
readelf -d "$module" | grep -q "FLAGS.*\bNOW\b" || fail "pixador-pictures.so binds its symbols lazily"
readelf -S "$module" | grep -q "\.debug_\|\.comment\|\.symtab" && fail "pixador-pictures.so is not stripped"
echo "PASS"
