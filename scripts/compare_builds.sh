#!/bin/bash
# Two builds of the headless tool must play alike: after a change meant to
# keep behaviour (a refactor, a merge), every shipped solution must win at
# the same tick, every refutation fail the same way, the World after the
# solutions' input be the same byte for byte, and frames, deaths, the death
# sheet and the galleries be the same PNG bytes.
#
#   scripts/compare_builds.sh BASE_CLI NEW_CLI src/chambers/data OUT_DIR
#
# EXTRA_TICKS adds World prints at more tick counts, FRAME_TICKS chooses the
# frames (default 140 and 400). Prints each difference and the totals; exits
# 1 when anything differs.
set -u
A=$1; B=$2; DATA=$3; OUT=$4
mkdir -p "$OUT"
diffs=0; same=0
check() {  # label, then compare files a b
  if cmp -s "$2" "$3"; then same=$((same+1)); else diffs=$((diffs+1)); echo "DIFF $1"; fi
}
run2() {  # label, args... ; compares stdout+exit status
  local label=$1; shift
  "$A" "$@" >"$OUT/a.out" 2>"$OUT/a.err"; echo "rc=$?" >>"$OUT/a.out"
  "$B" "$@" >"$OUT/b.out" 2>"$OUT/b.err"; echo "rc=$?" >>"$OUT/b.out"
  check "$label" "$OUT/a.out" "$OUT/b.out"
  cat "$OUT/b.out" >>"$OUT/log.$label.txt"
}
declare -A COUNT
for c in main portals lab; do COUNT[$c]=$(ls "$DATA/$c"/*.solution.txt | wc -l); done
: >"$OUT/replays.txt"
for c in main portals lab; do
  for n in $(seq 1 ${COUNT[$c]}); do
    run2 replay_${c}_$n replay --campaign $c --chamber $n
    echo "$c $n $(head -1 $OUT/b.out)" >>"$OUT/replays.txt"
  done
done
echo "replays: same=$same diffs=$diffs"
# Refutations: each played from the chamber file with its plan.
: >"$OUT/refutes.txt"
for f in "$DATA"/*/*.refute-*.txt; do
  dir=$(dirname "$f"); base=$(basename "$f"); num=${base%%.*}
  run2 refute_$(basename $dir)_$base replay --def "$dir/$num.json" --solution "$f"
  echo "$(basename $dir) $base $(head -1 $OUT/b.out) $(grep rc= $OUT/b.out)" >>"$OUT/refutes.txt"
done
echo "refutes: same=$same diffs=$diffs"
# World JSON with the shipped solutions as recorded input.
for c in main portals lab; do
  for n in $(seq 1 ${COUNT[$c]}); do
    p=$(printf "%s/%s/%03d.solution.txt" "$DATA" $c $n)
    for t in 600 ${EXTRA_TICKS:-}; do
      run2 world_${c}_${n}_$t world --campaign $c --chamber $n --ticks $t --input "$p"
    done
  done
done
echo "worlds: same=$same diffs=$diffs"
# Frames.
for c in main portals lab; do
  for n in $(seq 1 ${COUNT[$c]}); do
    p=$(printf "%s/%s/%03d.solution.txt" "$DATA" $c $n)
    for t in ${FRAME_TICKS:-140 400}; do
      "$A" render --campaign $c --chamber $n --ticks $t --input "$p" --out "$OUT/a.png" >/dev/null 2>&1
      "$B" render --campaign $c --chamber $n --ticks $t --input "$p" --out "$OUT/b.png" >/dev/null 2>&1
      check frame_${c}_${n}_$t "$OUT/a.png" "$OUT/b.png"
    done
  done
done
for cause in beam sweep spikes acid shot turret door platform object; do
  for fr in 4 32; do
    "$A" render --campaign main --chamber 1 --killdemo=$cause --deathframe=$fr --ticks 140 --out "$OUT/a.png" >/dev/null 2>&1
    "$B" render --campaign main --chamber 1 --killdemo=$cause --deathframe=$fr --ticks 140 --out "$OUT/b.png" >/dev/null 2>&1
    check death_${cause}_$fr "$OUT/a.png" "$OUT/b.png"
  done
done
"$A" render --deathsheet --out "$OUT/a.png" >/dev/null 2>&1; "$B" render --deathsheet --out "$OUT/b.png" >/dev/null 2>&1
check deathsheet "$OUT/a.png" "$OUT/b.png"
for gal in fixtures bodies figure; do
  "$A" render --gallery=$gal --out "$OUT/a.png" >/dev/null 2>&1; "$B" render --gallery=$gal --out "$OUT/b.png" >/dev/null 2>&1
  check gallery_$gal "$OUT/a.png" "$OUT/b.png"
done
echo "total: same=$same diffs=$diffs"
[ "$diffs" -eq 0 ]
