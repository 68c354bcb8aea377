#!/bin/sh
# runFuzzer.sh FUZZER SEEDS SECONDS: runs FUZZER for SECONDS on a scratch corpus that starts from
# the seeds, and prints its final figures. A finding fails the run and is kept as crash-* here.
# The words in SEEDS.dict, where there is such a file, are given to the fuzzer to build inputs
# with.
set -u
fuzzer=$1
seeds=$2
seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
# The job fuzzer writes a file each run: on a memory file system its fsync costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
set --
[ -f "$seeds.dict" ] && set -- -dict="$seeds.dict"
"$fuzzer" "$@" -max_total_time="$seconds" -max_len=4096 -timeout=30 -print_final_stats=1 \
    "$scratch/corpus" "$seeds" >"$scratch/log" 2>&1
status=$?
grep -E '#[0-9]+[[:space:]]+(INITED|DONE)|stat::|ERROR|SUMMARY|differs|file job|Test unit' \
    "$scratch/log"
echo "corpus: $(ls "$scratch/corpus" | wc -l) inputs grown from $(ls "$seeds" | wc -l) seeds"
exit "$status"
