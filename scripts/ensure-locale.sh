#!/usr/bin/env bash
# Generates the de_DE.UTF-8 locale (a comma-decimal locale the text tests run under) when it is
# missing, from Debian's locales package. Needs root only when it has something to generate.
set -euo pipefail
cd "$(dirname "$0")/.."
if locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then exit 0; fi
bash scripts/ensure-packages.sh locales
localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
locale -a | grep -qiE '^de_DE\.utf-?8$' || { echo "de_DE.UTF-8 was not generated" >&2; exit 1; }
