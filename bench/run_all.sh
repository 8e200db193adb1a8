#!/usr/bin/env bash
# Runs every benchmark program of bench/, one after another, each pinned (taskset) to processors of
# its own, and prints each `ratio` line beside its target from bench/targets.txt; at the end it
# names the ratios off their targets (over an "at most", under an "at least") and those the table
# has no target for: every ratio a benchmark prints is judged, or it is not printed. A benchmark
# that fails is named too.
#
# Usage: bench/run_all.sh [NAME...]   NAME: a program (conversation_view_bench) or a bench folder
#                                     (conversation_view); none runs them all.
# BUILD_DIR   the build tree (default: build beside this folder); the programs are built there first
#             (`cmake --build`, BENCH_JOBS jobs, default 6) unless BENCH_NO_BUILD=1.
# BENCH_CPUS  the processors the benchmarks run on, a taskset list (default: the last two).
# BENCH_LOG   a folder that keeps each program's whole output (default: a temporary one, removed).
# build_cost.sh (two cold builds and test runs of a fresh clone) runs only when named, and on every
# processor: it counts processor-minutes, which pinning would not change, only stretch.
# The exit status is 0 when every ratio has a target and met it, and every program ran.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$source_tree/build}
targets=$here/targets.txt
last=$(($(nproc) - 1))
cpus=${BENCH_CPUS:-$((last > 0 ? last - 1 : 0)),$last}

# Every benchmark program: its folder and its target (the helper programs they start are built
# with them and not run alone).
programs=(
    call_list:call_list_bench
    call_setup:call_setup_bench
    cipherdb:cipherdb_bench
    client_memory:client_memory_bench
    cold_start:cold_start_bench
    conf_join:conf_join_bench
    conf_media_path:conf_media_path_bench
    conf_members:conf_members_bench
    conversation_view:conversation_view_bench
    directory_tree:directory_tree_bench
    group_members:group_members_bench
    im_store:burst_bench
    im_store:history_pages_bench
    im_store:sign_in_bench
    lc_roundtrip:lc_roundtrip_bench
    media_path:media_path_bench
    message_list:message_list_bench
    message_search:message_search_bench
    message_search:message_search_scale_bench
    message_search:message_insert_bench
    message_search:message_reads_bench
    picker_directory:picker_directory_bench
    picview:picview_open_large_bench
    rich_paste:rich_paste_bench
    service_roundtrip:service_roundtrip_bench
)

chosen=()
run_build_cost=0
for entry in "${programs[@]}"; do
    folder=${entry%%:*} program=${entry#*:}
    if [ $# -eq 0 ]; then
        chosen+=("$entry")
        continue
    fi
    for name in "$@"; do
        if [ "$name" = "$folder" ] || [ "$name" = "$program" ]; then
            chosen+=("$entry")
            break
        fi
    done
done
for name in "$@"; do
    case $name in build_cost | build_cost.sh) run_build_cost=1 ;; esac
done
if [ ${#chosen[@]} -eq 0 ] && [ $run_build_cost -eq 0 ]; then
    echo "run_all: no benchmark named $*" >&2
    exit 2
fi

if [ "${BENCH_NO_BUILD:-0}" != 1 ] && [ ${#chosen[@]} -gt 0 ]; then
    build_targets=()
    for entry in "${chosen[@]}"; do build_targets+=("${entry#*:}"); done
    cmake --build "$build" -j "${BENCH_JOBS:-6}" --target "${build_targets[@]}" >/dev/null || {
        echo "run_all: the benchmarks did not build (cmake --build $build --target ${build_targets[*]})" >&2
        exit 2
    }
fi

logs=${BENCH_LOG:-}
if [ -z "$logs" ]; then
    logs=$(mktemp -d /tmp/bench-run.XXXXXX)
    trap 'rm -rf "$logs"' EXIT
fi
mkdir -p "$logs"

# The target of a ratio name as "<= 3" (empty when the table has none).
target_of() {
    awk -F'|' -v name="$1" '!/^#/ && $1 == name { print $2 " " $3; exit }' "$targets"
}

over=()
untargeted=()
failed=()
report_ratios() {
    local program=$1 output=$2 line name value target bound figure
    while IFS= read -r line; do
        name=${line#ratio }
        name=${name%%:*}
        value=${line#*: }
        value=${value%% *}
        target=$(target_of "$name")
        if [ -z "$target" ]; then
            printf '  %-34s %10s   NO TARGET\n' "$name" "$value"
            untargeted+=("$name ($value; $program)")
            continue
        fi
        bound=${target%% *} figure=${target#* }
        if awk -v v="$value" -v t="$figure" -v b="$bound" \
            'BEGIN { exit !((b == "<=" && v + 0 <= t + 0) || (b == ">=" && v + 0 >= t + 0)) }'; then
            printf '  %-34s %10s   target %s %s\n' "$name" "$value" "$bound" "$figure"
        else
            local missed=OVER
            [ "$bound" = ">=" ] && missed=UNDER
            printf '  %-34s %10s   target %s %s   %s\n' "$name" "$value" "$bound" "$figure" "$missed"
            over+=("$name ($value, target $bound $figure; $program)")
        fi
    done < <(grep -E '^ratio [^:]+: [0-9.]+' "$output")
}

echo "benchmarks on processors $cpus of $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $(git -C "$source_tree" rev-parse --short HEAD)"
for entry in "${chosen[@]}"; do
    folder=${entry%%:*} program=${entry#*:}
    binary=$build/bench/$folder/$program
    output=$logs/$program.txt
    if [ ! -x "$binary" ]; then
        echo "$program: not built ($binary)"
        failed+=("$program (not built)")
        continue
    fi
    started=$(date +%s)
    (cd "$(dirname "$binary")" && taskset -c "$cpus" "$binary") >"$output" 2>&1
    status=$?
    echo "$program ($(($(date +%s) - started)) s)"
    report_ratios "$program" "$output"
    if [ $status -ne 0 ]; then
        echo "  failed with status $status: $(tail -n 1 "$output")"
        failed+=("$program (status $status)")
    fi
done
if [ $run_build_cost -eq 1 ]; then
    output=$logs/build_cost.txt
    bash "$here/build_cost/build_cost.sh" >"$output" 2>&1
    status=$?
    echo "build_cost.sh"
    report_ratios build_cost.sh "$output"
    [ $status -eq 0 ] || failed+=("build_cost.sh (status $status)")
fi

echo
if [ ${#over[@]} -eq 0 ] && [ ${#untargeted[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]; then
    echo "every ratio met its target"
    exit 0
fi
for item in "${over[@]}"; do echo "off target: $item"; done
for item in "${untargeted[@]}"; do echo "no target in bench/targets.txt: $item"; done
for item in "${failed[@]}"; do echo "failed: $item"; done
exit 1
