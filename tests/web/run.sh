#!/usr/bin/env bash
# The web page's tests: its own parts in node, and the page in headless Chromium against the
# native launcher.
#   tests/web/run.sh [NATIVE_BUILD [WEB_BUILD]]   (defaults: build/release, build/web)
# Needs what `scripts/setup.sh web` installs (Chromium, node, puppeteer-core in
# tests/web/node_modules) and both builds made.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$root/build/release}" && pwd)"
web="$(cd "${2:-$root/build/web}" && pwd)"
for need in "$native/app/intro" "$web/page/intro.wasm" "$root/tests/web/node_modules/puppeteer-core"; do
    if [ ! -e "$need" ]; then
        echo "tests/web: $need is missing (build both presets and run scripts/setup.sh web)" >&2
        exit 1
    fi
done
cd "$root/tests/web"
NATIVE_INTRO="$native/app/intro" INTRO_PAGE="$web/page" WEB_BUILD="$web" \
    node --test link_params.test.mjs resampler.test.mjs screen.test.mjs machine_stops.test.mjs \
    sliced_run.test.mjs \
    page.test.mjs
