#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are missing. As root it installs them
# with apt-get; otherwise it prints the commands that are needed and fails. A package may name
# its architecture (libc6:arm64); that architecture is added to dpkg first when it is new.
set -euo pipefail
native=$(dpkg --print-architecture)
# Installed for the architecture it names, or else for this machine's own (or for all): with
# libc6:arm64 beside libc6, a plain query answers for both.
installed() {
  local name=$1 architecture=$native
  if [[ "$1" == *:* ]]; then name=${1%%:*}; architecture=${1##*:}; fi
  dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null |
    awk -v a="$architecture" '$1 == "install" && $2 == "ok" && $3 == "installed" &&
                              ($4 == a || $4 == "all") { found = 1 } END { exit !found }'
}
missing=()
new_architectures=()
for package in "$@"; do
  installed "$package" && continue
  missing+=("$package")
  if [[ "$package" == *:* ]]; then
    architecture=${package##*:}
    if [ "$architecture" != "$native" ] &&
       ! dpkg --print-foreign-architectures | grep -qx "$architecture" &&
       [[ " ${new_architectures[*]} " != *" $architecture "* ]]; then
      new_architectures+=("$architecture")
    fi
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  for architecture in "${new_architectures[@]}"; do
    echo "  sudo dpkg --add-architecture $architecture" >&2
  done
  [ ${#new_architectures[@]} -eq 0 ] || echo "  sudo apt-get update" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
for architecture in "${new_architectures[@]}"; do
  echo "Adding architecture: $architecture"
  dpkg --add-architecture "$architecture"
done
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
