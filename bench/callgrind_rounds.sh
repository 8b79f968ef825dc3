#!/bin/sh
# Instructions per timed round of benchmarks of a Google Benchmark program, counted by
# callgrind: a figure that does not move with the load of a shared machine. The program must
# run its timed rounds through a function named timedRounds (see bench/sql/bench_sql.cpp).
# Each benchmark runs in a process of its own.
#   bench/callgrind_rounds.sh build/bench/sql/bench_sql 'LookAhead|Month'
set -eu
program=$1
filter=$2
out=$(mktemp -d)
for name in $("$program" --benchmark_list_tests --benchmark_filter="$filter"); do
    iterations=$(valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" --toggle-collect='*timedRounds*' \
        "$program" --benchmark_filter="^$name\$" --benchmark_min_time=0.001 --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"BM_/ {print $2}')
    instructions=$(awk '/^summary:/ {print $2}' "$out/cg.out")
    echo "$name $iterations $instructions" | awk '{printf "%-40s %14.0f instructions per round\n", $1, $3 / $2}'
done
rm -rf "$out"
