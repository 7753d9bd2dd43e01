#!/usr/bin/env bash
# Runs analyses twice, once on the fast sparse engine and once on its plain linked-list
# transcription (the build vornace_simples beside the program), each in its own copy of the data folder, and
# compares every file the runs write, with the console and the error stream, byte for byte apart
# from the date and time lines of the result files. Reports the seconds of each run and, for the
# REML runs, the seconds per iteration (one console line per iteration).
#
# Usage: bench/comparar_caminhos.sh VORNACE [CASE ...]
#        bench/comparar_caminhos.sh --casos     (prints the default cases, one a line)
#        bench/comparar_caminhos.sh --help | -h (prints this text)
#   VORNACE  the executable (e.g. build-bench/vornace); vornace_simples is taken from its folder
#   CASE     FOLDER/FILE.par[:CHANGE...]: the parameter file inside its data folder, with changes
#            of the copy: a number replaces the model code (record 2); a criterion such as
#            P1.0E-3 the convergence record (to stop a long REML run after fewer iterations); M and
#            a number such as M500 keeps the first markers only (record 5 and the genotype columns
#            of the data file in codes 1 to 5, of the genotype file otherwise; one record a line).
#            Without cases, the real data sets of ../shared/data: wheat codes 1, 5 (first 500
#            markers: all 1279 are singular for code 5), 6, 8, 9 and 15, pine codes 6, 7 and 15,
#            mice code 6; the long REML runs stop early at tolerance 1.0E-3. Left out: mice code 1
#            (10347 dense equations) and wheat's cross-validation files.
# Environment: TMPDIR for the copies (each case is removed once compared); KEEP=1 keeps them.
# Exit status 0 when every case ran to its end (status 0) and printed the same on both paths, 1
# otherwise: a case whose parameter file is missing, whose change is not one of the above, or whose
# run ends with another status on either path, is reported as failed.
set -u

AQUI=$(cd "$(dirname "$0")" && pwd)
DADOS=$(realpath "$AQUI/../../shared/data" 2>/dev/null || echo "$AQUI/../../shared/data")

# Every case runs to its end on both paths, the longest in about 10 minutes (wheat code 1 on the
# plain path); the whole list in about 40 minutes.
CASOS_PADRAO=(
  "$DADOS/wheat/wheat_code1.par:P1.0E-3"
  "$DADOS/wheat/wheat_code1.par:5:M500"
  "$DADOS/wheat/wheat_code6.par"
  "$DADOS/wheat/wheat_code8.par:P1.0E-3"
  "$DADOS/wheat/wheat_code9.par:P1.0E-3"
  "$DADOS/wheat/wheat_code15.par"
  "$DADOS/pine/pine_code6.par"
  "$DADOS/pine/pine_code7.par:P1.0E-3"
  "$DADOS/pine/pine_code15.par"
  "$DADOS/mice/mice_code6.par:P1.0E-3"
)

# The comment at the top of this file, after its first line.
uso() { awk 'NR == 1 { next } /^#/ { print; next } { exit }' "$0"; }

if [ $# -lt 1 ]; then
  uso
  exit 2
fi
case $1 in
  --casos)
    printf '%s\n' "${CASOS_PADRAO[@]}"
    exit 0
    ;;
  -h | --help)
    uso
    exit 0
    ;;
  -*)
    echo "$1: unknown option" >&2
    uso >&2
    exit 2
    ;;
esac
VORNACE=$(realpath -m -- "$1")
VORNACE_SIMPLES="$(dirname "$VORNACE")/vornace_simples"
shift
for programa in "$VORNACE" "$VORNACE_SIMPLES"; do
  if [ ! -x "$programa" ]; then
    echo "$programa: not built (cmake --build $(dirname "$VORNACE") --target $(basename "$programa"))" >&2
    exit 2
  fi
done
[ $# -eq 0 ] && set -- "${CASOS_PADRAO[@]}"

RAIZ=$(mktemp -d "${TMPDIR:-/tmp}/caminhos.XXXXXX")
falhas=0

# Date and time lines of the result files are the only lines allowed to differ.
mascarar() { sed -e 's/^Data : .*/Data : --/' -e 's/^Hora : .*/Hora : --/' "$1"; }

# Keeps the first N markers of a copied case: record 5 becomes N and each line of the file that
# holds the genotypes keeps its fields up to the N-th genotype: the data file (record 1) in codes 1
# to 5, after the code, a text, the block, an integer and the trait values (record 8); the genotype
# file (record 21) otherwise, after the clone.
primeiros_marcadores() {
  local par=$1 n=$2 registro modelo arquivo campos
  registro() { sed -n "$1p" "$par" | tr -d '\r' | sed 's/[[:space:]]*$//'; }
  modelo=$(registro 2 | awk '{ print $1 + 0 }')
  if [ "$modelo" -ge 1 ] && [ "$modelo" -le 5 ]; then
    arquivo=$(registro 1)
    campos=$((4 + $(registro 8 | awk '{ print $1 + 0 }') + n))
  else
    arquivo=$(registro 21)
    campos=$((1 + n))
  fi
  arquivo="$(dirname "$par")/$arquivo"
  awk -v k="$campos" '{ s = $1; for (i = 2; i <= k && i <= NF; i++) s = s " " $i; print s }' "$arquivo" > "$arquivo._m" &&
    mv "$arquivo._m" "$arquivo"
  awk -v v="$n" 'NR == 5 { $0 = v } { print }' "$par" > "$par._m" && mv "$par._m" "$par"
}

for caso in "$@"; do
  par_caminho=${caso%%:*}
  ajuste=""
  [ "$par_caminho" != "$caso" ] && ajuste=${caso#*:}
  pasta=$(dirname "$par_caminho")
  par=$(basename "$par_caminho")
  nome="$(basename "$pasta")_${par%.par}${ajuste:+_${ajuste//:/_}}"
  if [ ! -f "$par_caminho" ]; then
    printf '%-32s FAILED: no parameter file %s\n' "$nome" "$par_caminho"
    falhas=1
    continue
  fi
  IFS=':' read -r -a ajustes <<< "$ajuste"
  desconhecido=""
  for a in "${ajustes[@]}"; do
    [[ "$a" =~ ^([0-9]+|[PD][0-9.]+[Ee][-+]?[0-9]+|M[0-9]+)$ ]] || desconhecido+=" $a"
  done
  if [ -n "$desconhecido" ]; then
    printf '%-32s FAILED: unknown change%s\n' "$nome" "$desconhecido"
    falhas=1
    continue
  fi
  declare -A segundos=() iteracoes=()
  for modo in rapido simples; do
    alvo="$RAIZ/$nome/$modo"
    mkdir -p "$alvo"
    cp -r "$pasta/." "$alvo/"
    chmod -R u+w "$alvo"
    marcadores=""
    for a in "${ajustes[@]}"; do
      if [[ "$a" =~ ^[0-9]+$ ]]; then
        # A number: the model code of record 2 (code 5 on a code-1 file, say).
        awk -v v="$a" 'NR == 2 { $0 = v } { print }' "$alvo/$par" > "$alvo/_p" && mv "$alvo/_p" "$alvo/$par"
      elif [[ "$a" =~ ^M ]]; then
        marcadores=${a#M}
      else
        # The convergence record: the line that holds "P" or "D" with a number.
        awk -v v="$a" '/^[PD][0-9.]+[Ee][-+]?[0-9]+ *$/ { $0 = v } { print }' "$alvo/$par" > "$alvo/_p" &&
          mv "$alvo/_p" "$alvo/$par"
      fi
    done
    # After the model code is changed: it says which file holds the genotypes.
    [ -n "$marcadores" ] && primeiros_marcadores "$alvo/$par" "$marcadores"
    antes=$(ls "$alvo")
    inicio=$(date +%s.%N)
    (
      cd "$alvo" || exit 1
      programa="$VORNACE"
      if [ "$modo" = simples ]; then programa="$VORNACE_SIMPLES"; fi
      "$programa" "$par" < /dev/null > "../$modo.console" 2> "../$modo.erro"
      echo $? > "../$modo.status"
    )
    fim=$(date +%s.%N)
    segundos[$modo]=$(echo "$fim - $inicio" | bc)
    iteracoes[$modo]=$(grep -cE '^ +[0-9]+ +[-+0-9.eE]+(NaN)? *$' "$RAIZ/$nome/$modo.console")
    # Only the files the run wrote are compared; the inputs are removed from the copy.
    for f in $antes; do rm -rf "${alvo:?}/$f"; done
  done
  diferencas=""
  for f in console erro status; do
    cmp -s "$RAIZ/$nome/rapido.$f" "$RAIZ/$nome/simples.$f" || diferencas+=" $f"
  done
  for f in $(cd "$RAIZ/$nome/rapido" && ls) $(cd "$RAIZ/$nome/simples" && ls); do
    a="$RAIZ/$nome/rapido/$f" b="$RAIZ/$nome/simples/$f"
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then diferencas+=" $f(missing)"; continue; fi
    cmp -s <(mascarar "$a") <(mascarar "$b") || diferencas+=" $f"
  done
  diferencas=$(echo "$diferencas" | tr ' ' '\n' | sort -u | tr '\n' ' ')
  it=${iteracoes[rapido]}
  por_it() { if [ "$it" -gt 0 ]; then echo "scale=3; $1 / $it" | bc; else echo "-"; fi; }
  # A run that did not end normally compares nothing useful, even when both paths stopped alike.
  status_rapido=$(cat "$RAIZ/$nome/rapido.status") status_simples=$(cat "$RAIZ/$nome/simples.status")
  if [ "$status_rapido" != 0 ] || [ "$status_simples" != 0 ]; then
    veredito="FAILED: status $status_rapido (fast), $status_simples (plain)"
    falhas=1
  elif [ -z "${diferencas// /}" ]; then
    veredito="same"
  else
    veredito="DIFFERENT:$diferencas"
  fi
  printf '%-32s status %s  fast %8.2f s  plain %8.2f s  iterations %3s  fast s/it %8s  plain s/it %8s  %s\n' \
    "$nome" "$status_rapido" "${segundos[rapido]}" "${segundos[simples]}" "$it" \
    "$(por_it "${segundos[rapido]}")" "$(por_it "${segundos[simples]}")" "$veredito"
  if [ "$status_rapido" != 0 ] || [ "$status_simples" != 0 ]; then
    sed -n '1s/^/    fast:  /p' "$RAIZ/$nome/rapido.erro"
    sed -n '1s/^/    plain: /p' "$RAIZ/$nome/simples.erro"
  fi
  if [ -n "${diferencas// /}" ]; then
    falhas=1
    for f in $diferencas; do
      f=${f%(missing)}
      case $f in
        console|erro|status) diff <(cat "$RAIZ/$nome/rapido.$f") <(cat "$RAIZ/$nome/simples.$f") | head -6 ;;
        *) [ -f "$RAIZ/$nome/rapido/$f" ] && [ -f "$RAIZ/$nome/simples/$f" ] &&
             diff <(mascarar "$RAIZ/$nome/rapido/$f") <(mascarar "$RAIZ/$nome/simples/$f") | head -6 ;;
      esac
    done
  fi
  [ "${KEEP:-0}" = 1 ] || rm -rf "${RAIZ:?}/$nome"
  unset segundos iteracoes
done
[ "${KEEP:-0}" = 1 ] || rm -rf "$RAIZ"
exit $falhas
