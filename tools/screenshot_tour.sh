#!/usr/bin/env bash
# Pictures of the menus at several window sizes, for looking at them as a player would:
#   tools/screenshot_tour.sh [OUT_DIR] [WxH ...]
# Needs a built game (scripts/run.sh builds it into build/); draws offscreen, no sound.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots/tour}
shift || true
sizes=("$@")
if [ ${#sizes[@]} -eq 0 ]; then sizes=(800x600 600x900 1280x720 1920x1080 2560x1080); fi
game=$PWD/build/app/stallora
[ -x "$game" ] || { echo "no game at $game: run scripts/run.sh --version first" >&2; exit 1; }
for size in "${sizes[@]}"; do
    dir=$out/$size
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --data-dir data \
        --window-size "$size" --script "$OLDPWD/tools/screenshot_tour.txt" 2>log.txt) ||
        { echo "the tour failed at $size, see $dir/log.txt" >&2; exit 1; }
    rm -rf "$dir/data"
    echo "$size: $(ls "$dir"/*.png | wc -l) pictures in $dir"
done
