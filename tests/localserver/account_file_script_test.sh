#!/usr/bin/env bash
# scripts/account-file: where scripts/play keeps the account between runs.
set -uo pipefail
script="$1/scripts/account-file"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
# env assignments | expected path ("-" for a failure)
cases=(
  "XDG_DATA_HOME=$tmp/xdg HOME=$tmp/home|$tmp/xdg/game/account.json"
  "XDG_DATA_HOME= HOME=$tmp/home|$tmp/home/.local/share/game/account.json"
  "XDG_DATA_HOME=relative HOME=$tmp/home2|$tmp/home2/.local/share/game/account.json"
  "HOME=$tmp/home3|$tmp/home3/.local/share/game/account.json"
  "XDG_DATA_HOME= HOME=|-"
)
for c in "${cases[@]}"; do
  vars=${c%%|*}
  want=${c##*|}
  # shellcheck disable=SC2086
  got=$(env -u XDG_DATA_HOME -u HOME $vars bash "$script" 2>/dev/null) || got=-
  if [ "$got" != "$want" ]; then
    echo "FAIL [$vars]: got '$got', want '$want'"
    failed=1
  elif [ "$want" != - ] && [ ! -d "$(dirname "$want")" ]; then
    echo "FAIL [$vars]: the folder $(dirname "$want") was not made"
    failed=1
  fi
done
# A second run keeps what the first left there.
path=$(env XDG_DATA_HOME="$tmp/keep" bash "$script")
echo '{"kept":1}' >"$path"
again=$(env XDG_DATA_HOME="$tmp/keep" bash "$script")
if [ "$again" != "$path" ] || [ "$(cat "$path")" != '{"kept":1}' ]; then
  echo "FAIL: a second run did not keep the account file"
  failed=1
fi
# scripts/play hands the file to the local server.
if ! grep -q -- 'server_args=(--account "$account")' "$1/scripts/play"; then
  echo "FAIL: scripts/play starts the local server without the kept account file"
  failed=1
fi
exit $failed
