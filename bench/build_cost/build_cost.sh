#!/usr/bin/env bash
# What a cold and a warm `make test` cost on this machine, in CPU-minutes (user + sys of the whole
# build and test run), against the budgets a small machine's CI needs: 120 cold, 25 warm.
#
# Cold: a fresh clone of HEAD built and tested with its own empty compiler cache. Warm: a second
# fresh clone, at another path, with the cache the cold run filled. Nothing of the working tree or of
# the user's cache is used or changed. The Debian packages must be installed already
# (scripts/install-deps.sh). Takes as long as two full builds and test runs.
#
# Usage: bench/build_cost/build_cost.sh [JOBS]   (JOBS: ninja's and ctest's parallelism, default nproc)
set -euo pipefail

source_tree=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
jobs=${1:-$(nproc)}
work=$(mktemp -d /tmp/build-cost.XXXXXX)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache" CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=60G

# Runs `make test` in a fresh clone at $1 and prints the CPU-minutes it took (its children's user +
# sys). A failing test still counts the cost; the run's own log stays in $work.
cpu_minutes_of_make_test() {
    local clone=$1
    git clone -q --no-hardlinks "$source_tree" "$clone"
    local times="$work/$(basename "$clone").time"
    ( cd "$clone" && /usr/bin/time -f '%U %S' -o "$times" make test JOBS="$jobs" > "$work/$(basename "$clone").log" 2>&1 ) || true
    awk '{ printf "%.1f\n", ($1 + $2) / 60 }' "$times"
}

ccache --zero-stats > /dev/null 2>&1 || true
cold=$(cpu_minutes_of_make_test "$work/cold/main")
warm=$(cpu_minutes_of_make_test "$work/warm/main")
echo "cold make test: $cold CPU-minutes; warm: $warm CPU-minutes ($jobs jobs)"
awk -v c="$cold" 'BEGIN { printf "ratio build_cpu/budget: %.2f\n", c / 120 }'
awk -v w="$warm" 'BEGIN { printf "ratio warm_cpu/budget: %.2f\n", w / 25 }'
