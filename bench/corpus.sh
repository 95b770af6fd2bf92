# Sourced by the benchmark scripts: the real pictures of every mode.
#   make_corpus BUILD_DIR DIR
# fills DIR/MODE/ (MODE a -m word: sc2 ... sc12, sc5int ... sc12int) with MSX screens
# that PIXADOR's encoder made of the photographs of Debian's python3-skimage (where
# it is installed) and of the pixel art of bench/pictures.h (bench-screens), and
# with the bundled samples of that mode (a pair as its two fields, a palette file
# beside its screen). bench-screens must be built in BUILD_DIR.
make_corpus() {
    local build=$1 dir=$2 top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir -p "$dir"
    "$build/bench-screens" "$dir"
    local sample name base extension character mode
    for sample in "$top"/samples/*.S??; do
        name=$(basename "$sample")
        base=${name%.*} extension=${name##*.}
        character=${extension: -1}
        case $character in
            A) mode=sc10 ;; B) mode=sc11 ;; C) mode=sc12 ;; *) mode=sc$character ;;
        esac
        case $extension in
            S1?) continue ;;  # the second field, copied with the first
            S0?) mkdir -p "$dir/${mode}int"
                 cp "$sample" "$top/samples/$base.S1$character" "$dir/${mode}int/" ;;
            *) mkdir -p "$dir/$mode"
               cp "$sample" "$dir/$mode/"
               if [ -f "$top/samples/$base.PL$character" ]; then
                   cp "$top/samples/$base.PL$character" "$dir/$mode/"
               fi
               ;;
        esac
    done
}

# The screens of one picture in DIR/MODE, one name a line: a screen, or a pair's two
# fields on one line. Palette files are not named (the converter finds them).
corpus_pictures() {
    local folder=$1 screen
    for screen in "$folder"/*.S??; do
        case $screen in
            *.S1?) ;;
            *.S0?) echo "$screen ${screen%.S0?}.S1${screen: -1}" ;;
            *) echo "$screen" ;;
        esac
    done
}
