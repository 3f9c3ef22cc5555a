#!/usr/bin/env bash
# Runs every libFuzzer program of the fuzz build at the same time, each for SECONDS seconds at
# the lowest priority, then merges what each one found into its corpus in fuzz/corpus/<name>/
# (only inputs that reach new code are kept) and prints one line per target.
#
#   fuzz/campaign.sh BUILD_DIR SECONDS
#
# A target is any executable named fuzz_<name> under BUILD_DIR. Findings (crash-, leak-,
# timeout-, oom- files) stay in BUILD_DIR/campaign/<name>/; the script exits 1 when there is one.
set -euo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/campaign"
rm -rf "$work"
mkdir -p "$work"

mapfile -t targets < <(find "$build" -path "$work" -prune -o -type f -perm -u+x -name 'fuzz_*' -print | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets under $build" >&2
    exit 1
fi

# Inputs larger than this are not worth keeping in the repository.
max_len=65536
pids=()
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    name=${name#fuzz_}
    mkdir -p "$work/$name/found" "$root/fuzz/corpus/$name"
    (
        cd "$work/$name"
        nice -n 19 "$exe" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$work/$name/" found "$root/fuzz/corpus/$name" \
            >run.log 2>&1 || true
    ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

status=0
printf '%-16s %14s %8s %8s %s\n' target executions corpus new findings
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    name=${name#fuzz_}
    dir="$work/$name"
    before=$(find "$root/fuzz/corpus/$name" -type f | wc -l)
    # Keep only the found inputs that add coverage to what the corpus already reaches.
    nice -n 19 "$exe" -merge=1 -max_len="$max_len" "$root/fuzz/corpus/$name" "$dir/found" >"$dir/merge.log" 2>&1 || true
    after=$(find "$root/fuzz/corpus/$name" -type f | wc -l)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/run.log" | tail -n 1)
    findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-16s %14s %8s %8s %s\n' "$name" "${execs:-?}" "$after" "$((after - before))" "$findings"
    if [ "$findings" -gt 0 ]; then
        status=1
        find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -printf '  %p\n'
    fi
done
exit $status
