#!/bin/sh
# Runs every fuzz target in turn for FUZZ_TIME seconds each, under
# AddressSanitizer and UndefinedBehaviorSanitizer, with its seed corpus
# (fuzz/corpus/<name>, read only) and its dictionary where it has one.
# Inputs the fuzzer adds go to BUILD/corpus/<name>; a finding stops that
# target and is written as BUILD/<name>-crash-... (or leak-, timeout-).
#   scripts/fuzz.sh FUZZ_BUILD FUZZ_TIME [target...]
set -u
build=$1
time=$2
shift 2
targets=${*:-level_code archive chamber_def script host_channel stored_values code_image}
status=0
for t in $targets; do
  # The longest input each one takes: a few chambers, a page of commands.
  case $t in
    level_code) maxlen=65536 dict=fuzz/level_code.dict ;;
    archive) maxlen=65536 dict=fuzz/chamber.dict ;;
    chamber_def) maxlen=16384 dict=fuzz/chamber.dict ;;
    host_channel) maxlen=32768 dict=fuzz/chamber.dict ;;
    script) maxlen=4096 dict=fuzz/script.dict ;;
    stored_values) maxlen=16384 dict=fuzz/stored_values.dict ;;
    code_image) maxlen=65536 dict= ;;
    *) echo "no fuzz target $t"; exit 2 ;;
  esac
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${time}s"
  # A round that takes more than 10 s is a stall, and a finding.
  "$build/fuzz_$t" -max_total_time="$time" -max_len=$maxlen -rss_limit_mb=1536 -timeout=10 \
    ${dict:+-dict=$dict} -artifact_prefix="$build/$t-" -print_final_stats=1 \
    "$build/corpus/$t" "fuzz/corpus/$t" 2>"$build/fuzz_$t.log"
  st=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::slowest_unit_time_sec|stat::peak_rss_mb|INFO: Seed)' "$build/fuzz_$t.log" | tail -5
  grep -E '^#[0-9]+' "$build/fuzz_$t.log" | tail -1
  # A round measured at 10 s or more that ended before the timeout's check
  # (it looks every 6 s; a wall-clock jump also shows here) is no finding
  # to libFuzzer, only a slow-unit file: name it so it gets looked at.
  grep -E '^Slowest unit' "$build/fuzz_$t.log" | tail -1
  if [ $st -ne 0 ]; then
    echo "fuzz_$t found something (exit $st): see $build/fuzz_$t.log and $build/$t-*"
    grep -E 'ERROR|property broken|SUMMARY' "$build/fuzz_$t.log" | head -5
    status=1
  fi
done
exit $status
