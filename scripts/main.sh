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


# With the ICMS assessment, which the validator requires of every file.
"$bin/livrano-cli" gerar --marcar CbE100 </dev/null
