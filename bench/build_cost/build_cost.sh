#!/usr/bin/env bash
# What a cold and a warm `make test` cost on this machine, in CPU-minutes (user + sys of the whole
# build and test run), against the budgets a small machine's CI needs: 120 cold, 25 warm.
#
# Cold: a fresh clone of HEAD built and tested with its own empty compiler cache. Warm: a second
# fresh clone, at another path, with the cache the cold run filled. Nothing of the working tree or of
# the user's cache is used or changed. The Debian packages must be installed already
# (scripts/install-deps.sh). Takes as long as two full builds and test runs. Each run is timed as
# `make build` and then `make test` (whose build step then does nothing), so that the build's and
# the test run's shares are printed too; the total is their sum.
#
# Usage: bench/build_cost/build_cost.sh [JOBS]   (JOBS: ninja's and ctest's parallelism, default nproc)
# BUILD_COST_KEEP=<folder> keeps each run's output and its ninja step log there.
set -euo pipefail

source_tree=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
# Both clones build this commit, wherever the checkout moves meanwhile.
commit=$(git -C "$source_tree" rev-parse HEAD)
jobs=${1:-$(nproc)}
work=$(mktemp -d /tmp/build-cost.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Some tests run a program of the build as another user (a data folder it may not write, an update
# refused to another user): the clones must be reachable for them, as a checkout usually is.
chmod 711 "$work"
export CCACHE_DIR="$work/ccache" CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=60G

# CPU-minutes (user + sys of the children) of `make $2` in the clone $1, its output in $3. When make
# fails, time writes the exit status on a line before the times: only the last line is read.
cpu_minutes_of_make() {
    local times=$3.$2.time
    ( cd "$1" && /usr/bin/time -f '%U %S' -o "$times" make "$2" JOBS="$jobs" >> "$3" 2>&1 ) || true
    tail -n 1 "$times" | awk '{ printf "%.1f\n", ($1 + $2) / 60 }'
}

# Builds and tests a fresh clone at $work/$1/main and prints "total build test" in CPU-minutes. A
# failing build or test still counts the cost.
cost_of_make_test() {
    local clone=$work/$1/main log=$work/$1.log
    git clone -q --no-hardlinks "$source_tree" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    local build test
    build=$(cpu_minutes_of_make "$clone" build "$log")
    test=$(cpu_minutes_of_make "$clone" test "$log")
    if [ -n "${BUILD_COST_KEEP:-}" ]; then
        mkdir -p "$BUILD_COST_KEEP"
        cp "$log" "$BUILD_COST_KEEP/$1.log"
        cp "$clone/build/.ninja_log" "$BUILD_COST_KEEP/$1.ninja_log" 2>/dev/null || true
    fi
    # Measured: only its cache entries are needed further, and two build folders at once may not
    # fit the disk.
    rm -rf "$clone"
    echo "$(awk -v b="$build" -v t="$test" 'BEGIN { printf "%.1f", b + t }') $build $test"
}

report() {
    echo "$1 make test: $2 CPU-minutes (build $3, test run $4; $jobs jobs)"
    grep -h "tests passed" "$work/$1.log" || true
}

cold=($(cost_of_make_test cold))
report cold "${cold[@]}"
ccache --zero-stats > /dev/null
warm=($(cost_of_make_test warm))
report warm "${warm[@]}"
ccache --show-stats | grep -E "^ *(Hits|Misses|Direct|Preprocessed):" | sed 's/^ */warm cache: /' || true
awk -v c="${cold[0]}" 'BEGIN { printf "ratio build_cpu/budget: %.2f\n", c / 120 }'
awk -v w="${warm[0]}" 'BEGIN { printf "ratio warm_cpu/budget: %.2f\n", w / 25 }'
