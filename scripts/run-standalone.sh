#!/usr/bin/env bash
# Installs what is missing, builds both deliverables and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Tuner_All
exec build/plugin/Tuner_artefacts/Release/Standalone/Tuner "$@"
