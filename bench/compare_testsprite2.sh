#!/bin/sh
# SDL's testsprite2 (from libsdl2-tests) and the engine drawing the same content
# (bench_render_sprites --testsprite), side by side in one run: each pinned to the same core, in
# an 800 x 480 window under one X server (xvfb-run), alternating, RUNS runs of SECONDS each. Prints
# the median frames per second of each, the ratio of those medians, and the median of the ratios
# run by run (each engine run against the testsprite2 run just before it), which holds better when
# the machine's speed drifts during the runs.
#
#   bench/compare_testsprite2.sh BUILD_DIR [CPU] [RUNS] [SECONDS] [RENDERERS] [SPRITES]
#   (RENDERERS defaults to "software opengl", SPRITES to "100 1000")
#   (needs xvfb-run; it starts its own X server when DISPLAY is unset)
# testsprite2 here (2.26) prints nothing when stopped in its first few seconds: keep SECONDS >= 8.
set -eu
build=${1:?usage: compare_testsprite2.sh BUILD_DIR [CPU] [RUNS] [SECONDS]}
cpu=${2:-2}
runs=${3:-5}
seconds=${4:-8}
renderers=${5:-software opengl}
sizes=${6:-100 1000}
bench=$(cd "$build" && pwd)/bench/bench_render_sprites
testsprite=$(dpkg -L libsdl2-tests 2>/dev/null | grep '/testsprite2$' || true)
if [ -z "$testsprite" ] || [ ! -x "$testsprite" ]; then
    echo "testsprite2 not found: apt-get install libsdl2-tests" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# testsprite2's --iterations only stops the sprites moving, so each run ends on SIGINT (SDL turns it
# into a quit event and testsprite2 prints its frames per second over the whole run).
run_testsprite() { # renderer n
    (cd "$(dirname "$testsprite")" &&
        taskset -c "$cpu" timeout -s INT "$seconds" "$testsprite" --renderer "$1" --geometry 800x480 --info render "$2" 2>&1) |
        sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' | tail -n 1
}
run_engine() { # renderer n
    taskset -c "$cpu" "$bench" --testsprite "$1" "$2" "$seconds" 2>&1 |
        sed -n 's/^\([0-9.]*\) frames per second.*/\1/p' | tail -n 1
}

printf '%-9s %6s %16s %16s %7s %7s   (frames/s, median of %s runs of %s s, cpu %s)\n' \
    renderer N testsprite2 engine ratio paired "$runs" "$seconds" "$cpu"
for renderer in $renderers; do
    for n in $sizes; do
        ts=$(mktemp) en=$(mktemp) pairs=$(mktemp)
        i=0
        while [ "$i" -lt "$runs" ]; do
            a=$(run_testsprite "$renderer" "$n")
            b=$(run_engine "$renderer" "$n")
            [ -n "$a" ] && echo "$a" >>"$ts"
            [ -n "$b" ] && echo "$b" >>"$en"
            [ -n "$a" ] && [ -n "$b" ] && echo "$b $a" >>"$pairs"
            i=$((i + 1))
        done
        t=$(median <"$ts") e=$(median <"$en")
        paired=$(awk '$2 > 0 { printf "%.4f\n", $1 / $2 }' "$pairs" | median)
        printf '%-9s %6s %16s %16s %7s %7s   testsprite2: %s   engine: %s\n' "$renderer" "$n" "$t" "$e" \
            "$(awk -v e="$e" -v t="$t" 'BEGIN { if (t > 0) printf "%.2f", e / t; else print "-" }')" \
            "$(awk -v p="${paired:-0}" 'BEGIN { if (p > 0) printf "%.2f", p; else print "-" }')" \
            "$(tr '\n' ' ' <"$ts")" "$(tr '\n' ' ' <"$en")"
        rm -f "$ts" "$en" "$pairs"
    done
done
