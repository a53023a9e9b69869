#!/usr/bin/env bash
# Checks of the web page's tools that need no browser:
#   web_tools_check.sh install   tests/web/run skips (77) only when the npm registry cannot be
#                                reached; an install that fails with the registry answering fails
#   web_tools_check.sh port      tests/web/serve.mjs says in one line that its port is in use
# Exit 77 (skipped) when a tool the check needs is not installed.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/web-tools-check-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

case "${1:-}" in
install)
  # A copy of the runner with no test runner installed beside it, a site to test, and an npm that
  # fails to install and whose registry answers (or not) as the case says.
  mkdir -p "$work/runner" "$work/site" "$work/bin"
  cp "$repo/tests/web/run" "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$work/runner/"
  : > "$work/site/beatduel.js"
  cat > "$work/bin/npm" <<'NPM'
#!/bin/sh
case "$1" in
  ci) echo "npm ERR! package.json and package-lock.json are not in sync" >&2; exit 1 ;;
  ping) exit "$FAKE_PING_STATUS" ;;
esac
exit 0
NPM
  chmod +x "$work/bin/npm"
  for c in "0 1 answers" "1 77 cannot be reached"; do
    set -- $c
    ping=$1 want=$2
    out="$(FAKE_PING_STATUS=$ping PATH="$work/bin:$PATH" WEB_SITE_DIR="$work/site" bash "$work/runner/run" 2>&1)"
    got=$?
    [ "$got" = "$want" ] || fail "npm ci failing with the registry's ping at $ping: exit $got, want $want: $out"
    echo "$out" | grep -q "registry" || fail "no word of the registry: $out"
  done
  echo "ok: an install that fails exits 1 unless the registry cannot be reached (77)"
  ;;
port)
  command -v node >/dev/null 2>&1 || { echo "no node here: skipped"; exit 77; }
  mkdir -p "$work/site"
  echo hello > "$work/site/index.html"
  # Something else holds a port; the server is asked for the same one.
  node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port)})" \
    > "$work/port" &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  port="$(cat "$work/port")"
  [ -n "$port" ] || { kill "$holder"; fail "the holder never listened"; }
  out="$(node "$repo/tests/web/serve.mjs" "$work/site" "$port" 2>&1)"
  got=$?
  kill "$holder"
  [ "$got" = 1 ] || fail "exit $got, want 1: $out"
  echo "$out" | grep -q "port $port is in use" || fail "not said plainly: $out"
  ! echo "$out" | grep -qE '^ +at ' || fail "a stack trace: $out"
  [ "$(echo "$out" | wc -l)" = 1 ] || fail "more than one line: $out"
  echo "ok: $out"
  ;;
*)
  echo "usage: web_tools_check.sh install|port" >&2
  exit 2
  ;;
esac
