#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo ERP database on embedded Firebird when it is missing,
# and runs the main job: generates the demo company's EFD ICMS/IPI file of the previous month and prints
# the summary. The file lands in build/app/SPED/, the logs in build/app/Logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

bin=build/app
mkdir -p "$bin/SPED" "$bin/Logs" build/demo
if [ ! -f build/demo/livrano_demo.fdb ] || [ ! -f "$bin/TI.ini" ]; then
  "$bin/livrano-cli" demo-db --fb "$PWD/build/demo/livrano_demo.fdb" --ini "$bin/TI.ini" </dev/null
fi

# The demo company's months in order, with the ICMS assessment, which the validator requires of every file:
# each month's E110 carries the credit balance of the month before from its file in the same folder. The
# demo company began three months before the current one, with no balance before it (typed as 0). The
# earlier months are generated quietly; the main job is the previous month, whose summary is printed.
anterior=$(date -d "$(date +%Y-%m-01) -1 month" +%m/%Y)
primeiro=$(date -d "$(date +%Y-%m-01) -3 month" +%m/%Y)
for mes in "$primeiro" "$(date -d "$(date +%Y-%m-01) -2 month" +%m/%Y)"; do
  extra=()
  [ "$mes" = "$primeiro" ] && extra=(--saldo-credor-anterior 0)
  status=0
  "$bin/livrano-cli" gerar --marcar CbE100 --periodo "$mes" "${extra[@]}" </dev/null >/dev/null || status=$?
  if [ "$status" -eq 2 ]; then echo "A geração de $mes falhou." >&2; exit 2; fi
done
"$bin/livrano-cli" gerar --marcar CbE100 --periodo "$anterior" </dev/null
