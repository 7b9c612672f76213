#!/usr/bin/env bash
# Installs what is missing, builds both deliverables and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Tuner_All
artefacts=$PWD/build/plugin/Tuner_artefacts/Release
echo "VST3 plug-in:       $artefacts/VST3/Tuner.vst3 (copy it to ~/.vst3 for a host to find it)"
echo "standalone program: $artefacts/Standalone/Tuner"
echo "No sound? See \"Getting sound in\" in README.md."
exec "$artefacts/Standalone/Tuner" "$@"
