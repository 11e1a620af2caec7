#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: writes the demonstration EFD file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p build/SPED
./build/app/livrano-cli demo --out build/SPED/Livrano_demo.txt
