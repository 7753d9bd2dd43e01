#!/bin/sh
# Large runs of the sizing benchmark, one at a time: writes each case's inputs with
# bench_dimensionamento, runs the program on them under /usr/bin/time -v and prints one line per case:
# case, equations and elements (as bench_dimensionamento gives them), wall time, processor time
# (user + system), peak resident memory, exit status.
#
#   bench/dimensionamento.sh <build-dir> [case ...]     (default: the cases of the table in README.md)
set -u
build=$(cd "${1:?build directory}" && pwd) || exit 1
shift
for programa in "$build/vornace" "$build/bench_dimensionamento" /usr/bin/time; do
  if [ ! -x "$programa" ]; then
    echo "$programa: not found (build the program and the benchmarks: cmake --build <build-dir>; /usr/bin/time is Debian's package time)" >&2
    exit 2
  fi
done
casos=${*:-"c6d3000 c6d3000r c6d5000 c6d5000r c15_8000 mice1"}
raiz=${TMPDIR:-/tmp}/bench_dimensionamento
printf '%-10s %9s %12s %10s %10s %10s %6s\n' caso equacoes elementos tempo_s cpu_s pico_MB status
for caso in $casos; do
  pasta=$raiz/$caso
  rm -rf "$pasta"
  set -- $("$build/bench_dimensionamento" "$pasta" "$caso") || exit 1
  par=$1 equacoes=$2 elementos=$3
  cd "$pasta" || exit 1
  /usr/bin/time -v "$build/vornace" "$(basename "$par")" > console.txt 2> tempo.txt < /dev/null
  status=$?
  cd - > /dev/null || exit 1
  tempo=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$pasta/tempo.txt" |
          awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.1f", s }')
  cpu=$(sed -n 's/.*\(User\|System\) time (seconds): //p' "$pasta/tempo.txt" | awk '{ s += $1 } END { printf "%.1f", s }')
  pico=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$pasta/tempo.txt" | awk '{ printf "%.0f", $1 / 1024 }')
  printf '%-10s %9s %12s %10s %10s %10s %6s\n' "$caso" "$equacoes" "$elementos" "$tempo" "$cpu" "$pico" "$status"
done
