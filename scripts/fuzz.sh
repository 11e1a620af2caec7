#!/usr/bin/env bash
# Fuzzes the file checker: configures and builds the fuzz build (build-fuzz/, clang with libFuzzer and the
# address and undefined-behaviour checks) when needed, makes the seeds, then runs each target for the
# given number of seconds (default 60; `scripts/fuzz.sh 600` for a longer run).
# The corpus grows in build-fuzz/corpus/<target>; a crash, leak or undefined behaviour lands in
# build-fuzz/crashes/ and the script ends non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}
raiz=$PWD
dir=build-fuzz
alvos=(fuzz_arquivo fuzz_linha fuzz_regras)

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f $dir/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B $dir "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIVRANO_FUZZ=ON \
    -DBUILD_TESTING=OFF -DLIVRANO_BENCH=OFF -DLIVRANO_SANITIZERS=OFF >/dev/null
fi
cmake --build $dir --parallel "$(nproc)" --target "${alvos[@]}"

# Seeds: the kept copies and the sound month as a written file has it (Windows-1252, CR LF) for the file
# target, each line of them for the line target, the shipped rules for the loader.
sementes=$dir/sementes
rm -rf "$sementes"
mkdir -p "$sementes"/fuzz_arquivo "$sementes"/fuzz_linha "$sementes"/fuzz_regras
cp tests/app/motor/dados/*.txt "$sementes"/fuzz_arquivo/
iconv -f UTF-8 -t WINDOWS-1252 tests/app/conferencia/casos/mes-sadio.txt | sed 's/\r$//; s/$/\r/' \
  >"$sementes"/fuzz_arquivo/mes-sadio-1252.txt
# One seed per distinct register of the files, its first line (the rest adds little).
cat "$sementes"/fuzz_arquivo/*.txt | tr -d '\r' | awk -F'|' 'NF > 2 && !visto[$2]++' | \
  split -l 1 -a 4 - "$sementes"/fuzz_linha/linha-
for f in "$sementes"/fuzz_linha/linha-*; do truncate -s -1 "$f"; done
# The shipped rules are far longer than an input may be: each register of the sound month's also makes a
# small rules file of its own.
cp $dir/app/regras_sped.xml "$sementes"/fuzz_regras/
registros=" $(tr -d '\r' <"$sementes"/fuzz_arquivo/mes-sadio-1252.txt | cut -d'|' -f2 | sort -u | tr '\n' ' ')"
awk -v saida="$sementes/fuzz_regras" -v registros="$registros" '
  /^ <bloco id=/ { bloco = $0 }
  /^  <registro id=/ { id = $0; sub(/.*id="/, "", id); sub(/".*/, "", id); texto = ""; dentro = index(registros, " " id " ") > 0 }
  dentro { texto = texto $0 "\n" }
  /^  <\/registro>/ && dentro {
    printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<regras leiaute=\"020\">\n%s\n%s </bloco>\n</regras>\n", bloco, texto \
      >(saida "/regras-" id ".xml")
    dentro = 0
  }' $dir/app/regras_sped.xml

mkdir -p $dir/crashes
falhou=0
for alvo in "${alvos[@]}"; do
  corpus=$dir/corpus/$alvo
  mkdir -p "$corpus"
  echo "== $alvo: $segundos s"
  # Lines of the layout are short; the file target needs room for a few dozen of them.
  maior=4096
  [ "$alvo" = fuzz_linha ] && maior=1024
  [ "$alvo" = fuzz_regras ] && maior=16384
  dicionario=()
  [ -f fuzz/$alvo.dict ] && dicionario=(-dict="$raiz/fuzz/$alvo.dict")
  rc=0
  (cd "$corpus" && nice "$raiz/$dir/fuzz/$alvo" -max_total_time="$segundos" -max_len=$maior -timeout=25 \
     -rss_limit_mb=2048 -print_final_stats=1 "${dicionario[@]}" -artifact_prefix="$raiz/$dir/crashes/$alvo-" \
     . "$raiz/$sementes/$alvo") >"$dir/$alvo.log" 2>&1 || rc=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^==[0-9]+==|^SUMMARY|^stat::number_of_executed_units|runtime error' "$dir/$alvo.log" || true
  if [ $rc -ne 0 ]; then
    echo "$alvo found a fault (exit $rc): see $dir/$alvo.log and $dir/crashes/"
    falhou=1
  fi
done
exit $falhou
