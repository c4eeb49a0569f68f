#!/usr/bin/env bash
# Installs what the browser build needs, builds the page and serves it on
# 127.0.0.1 (port 8080, or the port given) for a browser on this machine.
#   scripts/web.sh [--lan] [PORT]
# --lan serves on every interface instead, for a quick look from a phone on
# the same network. Browsers run the offline app's service worker only over
# HTTPS (or on localhost), so from another machine the game plays but does
# not install or start offline; publish build-web/site/ on an HTTPS host for
# that (docs/web.md#publishing).
set -euo pipefail
cd "$(dirname "$0")/.."
bind=127.0.0.1
port=8080
for arg in "$@"; do
  case $arg in
    --lan) bind=0.0.0.0 ;;
    *[!0-9]* | '') echo "web.sh: expected --lan or a port number, not '${arg:0:80}'" >&2; exit 2 ;;
    *) port=$arg ;;
  esac
done
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then echo "web.sh: the port must be from 1 to 65535, not $port" >&2; exit 2; fi
bash scripts/deps.sh web
bash scripts/build.sh web
if [ $bind = 0.0.0.0 ]; then
  echo "Serving the game on every interface, port $port (Ctrl-C stops). From a phone on this network:"
  for a in $(hostname -I 2>/dev/null); do [[ $a == *:* ]] || echo "  http://$a:$port/"; done  # IPv4: the server listens on that
  echo "Note: over plain HTTP from another machine the game plays, but offline mode and installing"
  echo "need HTTPS: the browser will not run the service worker. Publish build-web/site/ on an HTTPS host for that."
else
  echo "Serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
fi
exec python3 -m http.server "$port" --bind "$bind" --directory build-web/site
