#!/usr/bin/env bash
# The web build's own wasm, run headless under Node, writes the same trace as the desktop
# build, byte for byte: four levels with owl 1 and slow motion, from a seed and an input file.
#   tests/web/determinism.sh NATIVE-BINARY SITE-DIR
# Exits 77 (skipped) when there is no site (scripts/build-web makes it) or no Node.
set -euo pipefail
native=$1
site=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$site/tumblewick.wasm" ] || ! command -v node >/dev/null; then
  echo "no web build in $site (scripts/build-web makes it) or no node: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(--seed 11 --level 11 --seconds 120 --input "$here/three-levels.input")
mkdir "$work/data"
"$native" --headless --data-dir "$work/data" --trace "$work/native.jsonl" "${run[@]}" >"$work/native.out"
NODE_PATH=/usr/share/nodejs node --no-experimental-fetch "$here/run-headless.js" "$site" \
  "$work/web.jsonl" "${run[@]}" >"$work/web.out"
lines=$(wc -l <"$work/native.jsonl")
wins=$(grep -c '"what":"won"' "$work/native.jsonl" || true)
slow=$(grep -ci 'slow' "$work/native.jsonl" || true)
if [ "$wins" -lt 3 ] || [ "$slow" -lt 1 ]; then
  echo "the run no longer covers three levels and slow motion ($wins won, $slow slow-motion lines)"
  exit 1
fi
if ! cmp "$work/native.jsonl" "$work/web.jsonl"; then
  diff <(head -c 100000 "$work/native.jsonl") <(head -c 100000 "$work/web.jsonl") | head -20
  echo "the web trace differs from the desktop trace"
  exit 1
fi
echo "web and desktop traces identical: $lines lines, $wins levels won, $slow slow-motion lines"
