#!/usr/bin/env bash
# The installed PIXADOR, as `cmake --install` (mode "tree", into a DESTDIR) or
# the .deb (mode "deb": cpack -G DEB, then dpkg -x) lays it out under a
# temporary root with the prefix /usr:
# - every file in its place, and no other;
# - the desktop entry valid, naming the program and its MIME types; the MIME
#   package telling each kind of dump by its name (xdg-mime query filetype), and
#   the desktop entry the one that opens them (xdg-mime query default);
# - the icons: the program's own icon, nearest neighbour at each size;
# - the thumbnailer, run as GNOME runs it and by the real tumbler daemon;
# - the manual pages readable with man;
# - the programs run from there: pixador-convert converts as the build's does and
#   reads a PNG through its module of readers, pixador FILE shows the picture pixel-exact under Xvfb and finds its installed
#   help document.
# Usage: installed_e2e.sh tree|deb BUILD_DIR SOURCE_DIR VERSION MODULE_DIR
# (MODULE_DIR: where the module is installed, below the prefix: lib/<arch>/pixador)
mode=${1:?tree or deb}
build=$(realpath "${2:?the build folder}")
source_dir=$(realpath "${3:?the source folder}")
version=${4:?the project version}
module_dir=${5:?the module folder below the prefix}
here=$(cd "$(dirname "$0")" && pwd)

# The X session's helpers, with the installed program once it is unpacked.
root_dir=$(mktemp -d /tmp/pixador-installed.XXXXXX)
source "$here/../e2e/x_session.sh" "$build/pixador" "$build/pixador-convert"
trap 'finish; rm -rf "$root_dir"' EXIT
need_tools Xvfb xdotool xwininfo import convert compare identify desktop-file-validate update-mime-database dpkg-parsechangelog \
    dbus-run-session gdbus md5sum appstreamcli \
    update-desktop-database xdg-mime gio man groff
root="$root_dir/root"

case "$mode" in
    tree)
        DESTDIR="$root" cmake --install "$build" --prefix /usr >"$WORK/install.log" 2>&1 ||
            { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
        ;;
    deb)
        need_tools cpack dpkg-deb dpkg-shlibdeps
        cpack -G DEB --config "$build/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
            { cat "$WORK/cpack.log" >&2; fail "cpack -G DEB failed"; }
        deb=$(ls "$WORK"/package/pixador_"$version"_*.deb 2>/dev/null | head -1)
        [ -n "$deb" ] || { ls -R "$WORK/package" >&2; fail "no pixador_${version}_*.deb was made"; }
        [ "$(dpkg-deb -f "$deb" Package)" = pixador ] || fail "the package is not named pixador"
        [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
        [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
        depends=$(dpkg-deb -f "$deb" Depends)
        for needed in libc6 libstdc++6 libpng16-16 libjpeg62-turbo libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic; do
            grep -q "\(^\|, \)$needed\( \|,\|$\)" <<<"$depends" || fail "Depends lacks $needed: $depends"
        done
        grep -q "qt6-wayland" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "qt6-wayland is not recommended"
        # The description names every screen mode that pixador-convert's -m takes.
        description=$(dpkg-deb -f "$deb" Description)
        while read -r screen; do
            grep -q "$screen\b" <<<"$description" || fail "the package description does not name $screen"
        done < <(ASAN_OPTIONS=detect_leaks=0 "$build/pixador-convert" --help | grep -o "  sc[0-9]*  *SCREEN [0-9]*" | grep -o "SCREEN [0-9]*")
        dpkg -x "$deb" "$root" || fail "dpkg -x failed"
        ;;
    *) fail "unknown mode $mode" ;;
esac

# ---- Every file in its place, and no other.
expected=$(cat <<'LIST'
usr/bin/pixador
usr/bin/pixador-convert
usr/share/applications/pixador.desktop
usr/share/bash-completion/completions/pixador
usr/share/bash-completion/completions/pixador-convert
usr/share/doc-base/pixador.pixador
usr/share/doc/pixador/changelog.gz
usr/share/doc/pixador/copyright
usr/share/doc/pixador/help/pixador.en.html
usr/share/doc/pixador/help/pixador.html
usr/share/icons/hicolor/128x128/apps/pixador.png
usr/share/icons/hicolor/16x16/apps/pixador.png
usr/share/icons/hicolor/24x24/apps/pixador.png
usr/share/icons/hicolor/256x256/apps/pixador.png
usr/share/icons/hicolor/32x32/apps/pixador.png
usr/share/icons/hicolor/48x48/apps/pixador.png
usr/share/icons/hicolor/512x512/apps/pixador.png
usr/share/icons/hicolor/64x64/apps/pixador.png
usr/share/man/man1/pixador-convert.1.gz
usr/share/metainfo/org.example.pixador.metainfo.xml
usr/share/man/man1/pixador.1.gz
usr/share/mime/packages/pixador-text.xml
usr/share/mime/packages/pixador.xml
usr/share/thumbnailers/pixador.thumbnailer
LIST
)
expected+=$'\n'"usr/$module_dir/pixador-pictures.so"
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "installed files differ from the list:$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed"))"
for program in pixador pixador-convert; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done

# ---- The licence: the copyright file in Debian's machine-readable form, whose
# licence text is the repository's LICENSE, and the holder that --version names.
copyright="$root/usr/share/doc/pixador/copyright"
head -n 1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not in the machine-readable format"
grep -qx "Files: \*" "$copyright" && grep -qx "License: Expat" "$copyright" || fail "the copyright file names no licence"
holder=$(sed -n 's/^Copyright: //p' "$copyright")
[ "$holder" = "2026 The PIXADOR developers" ] || fail "the copyright file's holder is \"$holder\""
grep -qx "Copyright (c) $holder" "$source_dir/LICENSE" || fail "LICENSE names another holder than \"$holder\""
# The text is the last paragraph, after the last "License: Expat".
licence_text=$(tac "$copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$licence_text" = "$(sed -n '/^Permission/,$p' "$source_dir/LICENSE")" ] ||
    fail "the copyright file's licence text is not LICENSE's:$(diff <(echo "$licence_text") <(sed -n '/^Permission/,$p' "$source_dir/LICENSE"))"
for library in "Qt 6" "libpng" "zlib" "libjpeg-turbo" "libstdc++"; do
    grep -q "$library" "$copyright" || fail "the copyright file does not name $library"
done
ASAN_OPTIONS=detect_leaks=0 "$root/usr/bin/pixador-convert" --version | grep -qx "Copyright (C) $holder" ||
    fail "pixador-convert --version does not name $holder"
ASAN_OPTIONS=detect_leaks=0 "$root/usr/bin/pixador" --version | grep -qx "Copyright (C) $holder" ||
    fail "pixador --version does not name $holder"

# ---- The changelog: NEWS.md's releases, as a Debian changelog (Debian's own
# parser reads it), newest first.
changelog="$root/usr/share/doc/pixador/changelog.gz"
zcat "$changelog" >"$WORK/changelog" || fail "changelog.gz is not gzip"
logged=$(LC_ALL=C dpkg-parsechangelog -l "$WORK/changelog" --all -S Version 2>&1 | tr '\n' ' ') ||
    fail "dpkg-parsechangelog cannot read the changelog: $logged"
news=$(sed -n 's/^## \([0-9.]*\) (.*$/\1/p' "$source_dir/NEWS.md" | tr '\n' ' ')
[ "$logged" = "$news" ] || fail "the changelog has the releases \"$logged\", NEWS.md \"$news\""
[ "${news%% *}" = "$version" ] || fail "the newest release in NEWS.md is not $version"
newest_date=$(sed -n 's/^## [0-9.]* (\(.*\))$/\1/p' "$source_dir/NEWS.md" | head -n 1)
[ "$(date -u -d "$(dpkg-parsechangelog -l "$WORK/changelog" -S Date)" +%F)" = "$newest_date" ] ||
    fail "the changelog's newest entry is not dated $newest_date"
grep -q "^  \* Free software under the MIT licence\.$" "$WORK/changelog" ||
    fail "the changelog lacks an item of NEWS.md"

# ---- The help document, where Debian keeps documentation and registered with
# doc-base under the path it has.
doc_base="$root/usr/share/doc-base/pixador.pixador"
indexed=$(sed -n 's/^Index: //p' "$doc_base")
[ "$indexed" = /usr/share/doc/pixador/help/pixador.html ] && [ -f "$root$indexed" ] ||
    fail "doc-base names \"$indexed\" as the help document"

# ---- The desktop entry and the MIME types.
desktop="$root/usr/share/applications/pixador.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx "Exec=pixador %f" "$desktop" || fail "the desktop entry does not run pixador %f"
grep -qx "Icon=pixador" "$desktop" || fail "the desktop entry's icon is not pixador"
package="$root/usr/share/mime/packages/pixador.xml"
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -q "<mime-type type=\"$type\">" "$package" || fail "the desktop entry's $type is not in the MIME package"
done

# The installed package and entry alone in a data folder of their own, their
# caches made as the system's triggers would make them.
data="$WORK/data"
mkdir -p "$data/mime/packages" "$data/applications" "$WORK/home"
cp "$root"/usr/share/mime/packages/*.xml "$data/mime/packages/"
cp "$desktop" "$data/applications/"
export XDG_DATA_HOME="$WORK/home" XDG_DATA_DIRS="$data:/usr/share" XDG_CURRENT_DESKTOP=GNOME
update-mime-database "$data/mime" || fail "update-mime-database failed"
update-desktop-database "$data/applications" || fail "update-desktop-database failed"

samples="$source_dir/samples"
mkdir "$WORK/kinds"
cp "$samples/BARS.SC8" "$WORK/kinds/BARS.SC8"
cp "$samples/BARS.SC8" "$WORK/kinds/lower.sc8"
cp "$samples/CARD.SCC" "$WORK/kinds/CARD.SCC"
cp "$samples/CARD.SCC" "$WORK/kinds/CARD.S12"
cp "$samples/CARD.SCC" "$WORK/kinds/PAGE.S1C"
cp "$samples/GRADIENT.SC7" "$WORK/kinds/GRADIENT.SC7"
cp "$samples/LACE.S07" "$WORK/kinds/LACE.S07"
cp "$samples/LACE.S17" "$WORK/kinds/LACE.S17"
cp "$samples/SUNSET.PL7" "$WORK/kinds/SUNSET.PL7"
cp "$samples/BARS.SC8" "$WORK/kinds/NONAME"
cp "$samples/CARD.SCC" "$WORK/kinds/card.scc"
# Text of names the dumps have too: a Scenarist caption, a StepMania chart, a
# Motorola S-record; and a UTF-16 text whose byte-order mark starts with 0xFE.
printf 'Scenarist_SCC V1.0\n\n00:00:00:00\t9420 9420 94ae 94ae 9452 9452 97a1 97a1\n' >"$WORK/kinds/caption.scc"
cp "$WORK/kinds/caption.scc" "$WORK/kinds/CAPTION.SCC"
printf '#VERSION:0.83;\n#TITLE:Song;\n#NOTES:\n' >"$WORK/kinds/chart.ssc"
printf 'S00F000068656C6C6F202020202000003C\nS9030000FC\n' >"$WORK/kinds/prog.s37"
printf '\xfe\xff\x00H\x00e\x00l\x00l\x00o\x00\n' >"$WORK/kinds/utf16"
for kind in SC5:5 SC6:6 SCA:10 SCB:11 S15:5 S1A:10 SC2:2 grp:2 SC3:3 SC4:4 GE5:5 SR7:7 SRS:12; do
    cp "$samples/BARS.SC8" "$WORK/kinds/PICTURE.${kind%%:*}"
done
# Graph Saurus's compressed files (0xFD) are no BSAVE dump, and no text: their names say.
cp "$samples/TOWER.SR5" "$WORK/kinds/TOWER.SR5"
cp "$samples/TOWER.SR5" "$WORK/kinds/tower.sr5"
while read -r name type; do
    found=$(xdg-mime query filetype "$WORK/kinds/$name" 2>&1)
    [ "$found" = "$type" ] || fail "xdg-mime says $name is \"$found\", not $type"
done <<'KINDS'
BARS.SC8 image/x-msx-screen8
lower.sc8 image/x-msx-screen8
CARD.SCC image/x-msx-screen12
CARD.S12 image/x-msx-screen12
PAGE.S1C image/x-msx-screen12
GRADIENT.SC7 image/x-msx-screen7
LACE.S07 image/x-msx-screen7
LACE.S17 image/x-msx-screen7
SUNSET.PL7 application/x-msx-palette
NONAME application/x-msx-bsave
card.scc image/x-msx-screen12
caption.scc text/plain
CAPTION.SCC text/plain
chart.ssc text/plain
prog.s37 text/plain
utf16 application/octet-stream
PICTURE.SC5 image/x-msx-screen5
PICTURE.S15 image/x-msx-screen5
PICTURE.SC6 image/x-msx-screen6
PICTURE.SCA image/x-msx-screen10
PICTURE.S1A image/x-msx-screen10
PICTURE.SCB image/x-msx-screen11
PICTURE.SC2 image/x-msx-screen2
PICTURE.grp image/x-msx-screen2
PICTURE.SC3 image/x-msx-screen3
PICTURE.SC4 image/x-msx-screen4
PICTURE.GE5 image/x-msx-screen5
PICTURE.SR7 image/x-msx-screen7
PICTURE.SRS image/x-msx-screen12
TOWER.SR5 image/x-msx-screen5
tower.sr5 image/x-msx-screen5
KINDS
# Every name of a screen type is told by the content: a dump so named is that
# screen, a text so named is text (each glob has its twin in pixador-text.xml).
mkdir "$WORK/names"
while read -r type pattern; do
    name=${pattern//\*/NAME} name=${name//\?/1}
    printf 'some text\n' >"$WORK/names/$name"
    found=$(xdg-mime query filetype "$WORK/names/$name")
    [ "$found" = text/plain ] || fail "a text named $name is \"$found\", not text/plain"
    cp "$samples/BARS.SC8" "$WORK/names/$name"
    found=$(xdg-mime query filetype "$WORK/names/$name")
    [ "$found" = "$type" ] || fail "a dump named $name is \"$found\", not $type"
done < <(awk -F'"' '/<mime-type type="image\// { type = $2 } /<glob pattern=/ && type { print type, $2 }
                   /<\/mime-type>/ { type = "" }' "$package")
for type in image/x-msx-screen7 image/x-msx-screen8 image/x-msx-screen12; do
    found=$(xdg-mime query default "$type" 2>&1)
    [ "$found" = "pixador.desktop" ] || fail "xdg-mime opens $type with \"$found\", not pixador.desktop"
done

# ---- The software centre's entry: valid to AppStream's pedantic validator, alone
# and with the desktop entry and icons of the tree; the media types the desktop
# entry opens, NEWS.md's releases, the committed screenshot.
metainfo="$root/usr/share/metainfo/org.example.pixador.metainfo.xml"
report=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
report=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $report"
[ "$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | tr '\n' ';')" = "$(sed -n 's/^MimeType=//p' "$desktop")" ] ||
    fail "the entry's media types are not the desktop entry's"
[ "$(sed -n 's|.*<release version="\([^"]*\)" date="\([^"]*\)">.*|\1 \2|p' "$metainfo")" = \
  "$(sed -n 's/^## \([0-9.]*\) (\(.*\))$/\1 \2/p' "$source_dir/NEWS.md")" ] || fail "the entry's releases are not NEWS.md's"
grep -q "<launchable type=\"desktop-id\">pixador.desktop</launchable>" "$metainfo" || fail "the entry launches no pixador.desktop"
shot=$(sed -n 's|.*<image type="source">\(.*\)</image>.*|\1|p' "$metainfo")
[ "${shot##*/}" = pixador.png ] && [ -f "$source_dir/dist/screenshots/pixador.png" ] ||
    fail "the entry's screenshot $shot is not dist/screenshots/pixador.png"

# ---- The icons: the program's icon (res/pixador.ico, read by ImageMagick) at
# each size, every pixel repeated or skipped alike.
for size in 16 24 32 48 64 128 256 512; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/pixador.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
for size in 16 32 64 128 256 512; do
    convert "$source_dir/res/pixador.ico" -sample "${size}x${size}" "$WORK/icon-$size.png"
    difference=$(compare -metric AE "$WORK/icon-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/pixador.png" null: 2>&1)
    [ "$difference" = 0 ] || fail "the ${size}x${size} icon differs from the program's icon in $difference pixels"
done

# ---- The manual pages, as man finds and shows them.
for page in pixador pixador-convert; do
    text=$(MANWIDTH=100 man -M "$root/usr/share/man" "$page" 2>&1) || fail "man $page: $text"
    grep -q "^NAME" <<<"$text" && grep -q "PIXADOR $version" <<<"$text" || fail "man $page shows: $text"
    # The footer: the release, its date, the page's name.
    grep -q "^PIXADOR $version  *$newest_date  *${page^^}(1)$" <<<"$text" || fail "man $page has no dated footer: $text"
done
# pixador(1) tells what `pixador --help` tells: its options and PIXADOR_SCALE.
window_page=$(MANWIDTH=200 man -M "$root/usr/share/man" pixador 2>&1)
while read -r option; do
    grep -qF -- "$option" <<<"$window_page" || fail "man pixador lacks $option"
done < <(ASAN_OPTIONS=detect_leaks=0 "$root/usr/bin/pixador" --help | sed -n 's/^  \(-[A-Za-z], --[a-z]*\|--\) .*/\1/p')
grep -q "PIXADOR_SCALE" <<<"$window_page" || fail "man pixador does not explain PIXADOR_SCALE"
grep -q "PIXADOR_FILE_DIALOG" <<<"$window_page" || fail "man pixador does not explain PIXADOR_FILE_DIALOG"

# ---- Bash completion of both programs from the installed tree, as bash-completion
# loads it: their options, and the screen dumps among the files.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    mkdir "$WORK/completing"
    touch "$WORK/completing/A.SC8" "$WORK/completing/b.S17" "$WORK/completing/notes.txt"
    for program in pixador pixador-convert; do
        offered=$(cd "$WORK/completing" && PATH="$root/usr/bin:$PATH" bash -c '
            program=$2
            source /usr/share/bash-completion/bash_completion
            source "$1/usr/share/bash-completion/completions/$program"
            complete_last() {
                COMP_WORDS=("$program" "$1"); COMP_CWORD=1; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
                COMPREPLY=()
                "_${program//-/_}" "$program" "$1" "$program"
                echo "${COMPREPLY[*]}"
            }
            complete_last --hel; complete_last ""' completing "$root" "$program" 2>&1)
        [ "$offered" = "$(printf -- '--help\nA.SC8 b.S17')" ] || fail "bash completes $program with: $offered"
    done
else
    echo "SKIP (in part): bash-completion is not installed, completion untested" >&2
fi

# ---- The programs from the installed tree.
export ASAN_OPTIONS=detect_leaks=0
[ "$("$root/usr/bin/pixador-convert" --version | head -n 1)" = "pixador-convert $version" ] || fail "pixador-convert --version"
[ "$("$root/usr/bin/pixador" --version | head -n 1)" = "pixador $version" ] || fail "pixador --version"
"$root/usr/bin/pixador-convert" -q "$samples/SUNSET.SC7" -o "$WORK/installed.bmp" || fail "the installed pixador-convert failed"
"$build/pixador-convert" -q "$samples/SUNSET.SC7" -o "$WORK/built.bmp" || fail "the build's pixador-convert failed"
cmp -s "$WORK/installed.bmp" "$WORK/built.bmp" || fail "the installed pixador-convert writes another bitmap"
# A picture into a screen: the PNG and JPEG readers' module is found from where
# the program is installed.
"$root/usr/bin/pixador-convert" -q "$source_dir/dist/screenshots/pixador.png" -o "$WORK/installed.SC8" ||
    fail "the installed pixador-convert cannot read a PNG"
"$build/pixador-convert" -q "$source_dir/dist/screenshots/pixador.png" -o "$WORK/built.SC8" || fail "the build's pixador-convert failed"
cmp -s "$WORK/installed.SC8" "$WORK/built.SC8" || fail "the installed pixador-convert makes another screen"

# ---- The thumbnailer: its command, as a file manager runs it, makes a PNG of the
# size asked for from a SCREEN 8 dump, for each of its MIME types.
thumbnailer="$root/usr/share/thumbnailers/pixador.thumbnailer"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[ -n "$exec_line" ] || fail "the thumbnailer has no Exec line"
grep -q "^MimeType=.*image/x-msx-screen8;" "$thumbnailer" || fail "the thumbnailer does not take SCREEN 8 dumps"
cp "$samples/BARS.SC8" "$WORK/bars.sc8"
for size in 128 256; do
    command=${exec_line//%s/$size}
    command=${command//%i/$WORK/bars.sc8}
    command=${command//%o/$WORK/thumbnail-$size.png}
    # The program from the installed tree, as the desktop finds it on its PATH.
    (PATH="$root/usr/bin:$PATH" eval "$command") || fail "the thumbnailer's command failed: $command"
    shown=$(identify -format '%m %wx%h' "$WORK/thumbnail-$size.png") || fail "the thumbnail is no picture"
    wanted="PNG ${size}x$((212 * size / 256))"
    [ "$shown" = "$wanted" ] || fail "the $size-pixel thumbnail is $shown, not $wanted"
done
# Of a file that is no MSX screen (a PNG under a screen's name), or a short save, it
# makes no thumbnail rather than a wrong one: the command fails and writes nothing.
mkdir "$WORK/refused"
{ printf '\x89PNG\r\n\x1a\n'; head -c 60000 /dev/zero; } >"$WORK/refused/PHOTO.SC8"
head -c 20007 "$samples/BARS.SC8" >"$WORK/refused/SHORT.SC8"
for file in "$WORK"/refused/*; do
    command=${exec_line//%s/128}
    command=${command//%i/$file}
    command=${command//%o/$WORK/refused-thumbnail.png}
    if (PATH="$root/usr/bin:$PATH" eval "$command") 2>/dev/null; then
        fail "the thumbnailer made a thumbnail of $(basename "$file")"
    fi
    [ ! -s "$WORK/refused-thumbnail.png" ] || fail "the thumbnailer wrote a picture of $(basename "$file")"
done

# ---- Tumbler, the thumbnail service of Xfce's Thunar and other file managers:
# the real daemon on a private session bus, asked over D-Bus for a dump of each
# type the thumbnailer takes, with the type the installed MIME database gives it,
# as a file manager asks. It runs the installed thumbnailer on a file it made and
# holds open, and reads the picture back through that file.
mkdir -p "$data/thumbnailers" "$WORK/tumbler" "$WORK/cache"
cp "$thumbnailer" "$data/thumbnailers/"
cp "$samples/CASTLE.SC5" "$WORK/tumbler/CASTLE.SC5"
cp "$samples/MOON.SC6" "$WORK/tumbler/MOON.SC6"
cp "$samples/SUNSET.SC7" "$WORK/tumbler/SUNSET.SC7"
cp "$samples/LACE.S17" "$WORK/tumbler/LACE.S17"
cp "$samples/BARS.SC8" "$WORK/tumbler/BARS.SC8"
cp "$samples/RAINBOW.SCA" "$WORK/tumbler/RAINBOW.SCA"
cp "$samples/RAINBOW.SCA" "$WORK/tumbler/RAINBOW.SCB"
cp "$samples/CARD.SCC" "$WORK/tumbler/CARD.SCC"
cp "$samples/CARD.SCC" "$WORK/tumbler/card.s12"
cp "$samples/TILES.SC2" "$WORK/tumbler/TILES.SC2"
cp "$samples/BLOCKS.SC3" "$WORK/tumbler/BLOCKS.SC3"
cp "$samples/BADGE.SC4" "$WORK/tumbler/badge.sc4"
cp "$samples/TOWER.SR5" "$WORK/tumbler/TOWER.SR5"
uris="" types="" covered=" "
for file in "$WORK"/tumbler/*; do
    type=$(xdg-mime query filetype "$file")
    grep -q "^MimeType=.*$type;" "$thumbnailer" || fail "the thumbnailer does not take $(basename "$file"), a $type"
    uris+="${uris:+, }'file://$file'" types+="${types:+, }'$type'" covered+="$type "
done
# The files of no thumbnail above, asked for as screens: tumbler makes none either.
for file in "$WORK"/refused/*; do
    uris+=", 'file://$file'" types+=", 'image/x-msx-screen8'"
done
for type in $(sed -n 's/^MimeType=//p' "$thumbnailer" | tr ';' ' '); do
    [[ "$covered" == *" $type "* ]] || fail "no dump of the type $type was thumbnailed"
done
tumblerd=$(ls /usr/lib/*/tumbler-1/tumblerd 2>/dev/null | head -n 1)
[ -x "$tumblerd" ] || { echo "SKIP: tumbler is not installed (see scripts/packages.txt)"; exit 77; }
XDG_CACHE_HOME="$WORK/cache" PATH="$root/usr/bin:$PATH" \
    dbus-run-session -- bash "$here/tumbler_queue.sh" "$tumblerd" "$WORK/tumbler.log" "[$uris]" "[$types]" \
    2>"$WORK/dbus.log" || { cat "$WORK/dbus.log" "$WORK/tumbler.log" >&2; fail "tumbler was not asked"; }
for file in "$WORK"/tumbler/*; do
    uri="file://$file"
    cached="$WORK/cache/thumbnails/normal/$(printf '%s' "$uri" | md5sum | cut -d' ' -f1).png"
    [ -f "$cached" ] || { grep -i "error\|job" "$WORK/tumbler.log" >&2; fail "tumbler made no thumbnail of $(basename "$file")"; }
    read -r format size thumb_uri thumb_mtime <<<"$(identify -format '%m %wx%h %[Thumb::URI] %[Thumb::MTime]' "$cached")"
    # The picture pixador-convert makes, pixel for pixel (tumbler keeps its size:
    # 128x106, or 128x96 of SCREEN 2, 3 and 4).
    "$root/usr/bin/pixador-convert" -q -y -s 128 "$file" -o "$WORK/expected-thumbnail.png" || fail "pixador-convert -s 128"
    wanted=$(identify -format '%wx%h' "$WORK/expected-thumbnail.png")
    [ "$format $size" = "PNG $wanted" ] && [[ $wanted == 128x* ]] ||
        fail "tumbler's thumbnail of $(basename "$file") is $format $size, not $wanted"
    [ "$thumb_uri" = "$uri" ] || fail "the thumbnail of $(basename "$file") names $thumb_uri"
    [ "${thumb_mtime%%.*}" = "$(stat -c %Y "$file")" ] || fail "the thumbnail of $(basename "$file") has the time $thumb_mtime"
    difference=$(compare -metric AE "$cached" "$WORK/expected-thumbnail.png" null: 2>&1)
    [ "$difference" = 0 ] || fail "tumbler's thumbnail of $(basename "$file") differs in $difference pixels"
done
for file in "$WORK"/refused/*; do
    cached="$WORK/cache/thumbnails/normal/$(printf '%s' "file://$file" | md5sum | cut -d' ' -f1).png"
    [ ! -e "$cached" ] || fail "tumbler made a thumbnail of $(basename "$file"), which is no whole MSX screen"
done

# pixador FILE: the picture, exactly as pixador-convert writes it.
PIXADOR="$root/usr/bin/pixador"
write_screen8 "$WORK/STRIPES.SC8"
"$root/usr/bin/pixador-convert" -q "$WORK/STRIPES.SC8" -o "$WORK/expected.bmp" || fail "pixador-convert failed"
convert "$WORK/expected.bmp" -type TrueColor "$WORK/expected.png"
# The installed help document, told apart from the build folder's copy by its title.
sed -i 's|<title>[^<]*</title>|<title>PIXADOR installed help</title>|' "$root/usr/share/doc/pixador/help/pixador.html"
start_x_server
start_pixador "$WORK/STRIPES.SC8"
main=$(wait_for_window "PIXADOR - $WORK/STRIPES.SC8") || exit 1
deadline=$((SECONDS + 20))
until read -r x y <<<"$(client_area_at "$main" 256x212)" && [ -n "${x:-}" ]; do
    [ $SECONDS -lt $deadline ] || { xwininfo -children -id "$main" >&2; fail "the client area is not 256x212"; }
    sleep 0.1
done
wait_for_picture "$x" "$y" "$WORK/expected.png" "/tmp/pixador-installed-$mode-shown.png"
xdotool windowfocus --sync "$main"
keys alt+h
keys i
wait_for_window "PIXADOR installed help" >/dev/null || exit 1
echo "PASS"
