#!/usr/bin/env bash
# Installs what the browser build needs, builds the page and serves it on
# 127.0.0.1 (port 8080, or the first argument) for a browser to open.
# To reach it from a phone on the same network, forward the port (for
# example `ssh -L 8080:127.0.0.1:8080 this-machine`) rather than serving on
# every interface.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
port=${1:-8080}
echo "Serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
