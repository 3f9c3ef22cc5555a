#!/usr/bin/env bash
# Runs every libFuzzer program of the fuzz build at the same time, each for SECONDS seconds at
# the lowest priority, and prints one line per target.
#
#   fuzz/campaign.sh BUILD_DIR SECONDS [KEEP]
#
# A target is any executable named fuzz_<name> under BUILD_DIR; its seeds are fuzz/corpus/<name>/.
# Everything a run finds stays in BUILD_DIR/corpus/<name>/ for the next campaign on this machine.
# Of what reaches new code, the KEEP smallest inputs (default 20) join fuzz/corpus/<name>/, so
# the repository gains a few small inputs per campaign and not thousands.
# Findings (crash-, leak-, timeout-, oom- files) go to BUILD_DIR/campaign/<name>/; the script
# exits 1 when there is one, or when a target did not run to its end.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds per target}
keep=${3:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/campaign"
rm -rf "$work"
mkdir -p "$work"

mapfile -t targets < <(find "$build" \( -path "$work" -o -path "$build/corpus" \) -prune -o \
    -type f -perm -u+x -name 'fuzz_*' -print | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets under $build" >&2
    exit 1
fi

# Inputs larger than this are not worth keeping.
max_len=65536
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    name=${name#fuzz_}
    mkdir -p "$work/$name" "$build/corpus/$name" "$root/fuzz/corpus/$name"
    (
        cd "$work/$name"
        nice -n 19 "$exe" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$work/$name/" "$build/corpus/$name" "$root/fuzz/corpus/$name" \
            >run.log 2>&1 || true
    ) &
done
wait

status=0
printf '%-16s %14s %10s %8s %s\n' target executions found kept findings
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    name=${name#fuzz_}
    dir="$work/$name"
    seeds="$root/fuzz/corpus/$name"
    # The inputs that reach code the seeds do not, smallest first.
    mkdir -p "$dir/minimal"
    nice -n 19 "$exe" -merge=1 -max_len="$max_len" "$dir/minimal" "$seeds" "$build/corpus/$name" \
        >"$dir/merge.log" 2>&1 || true
    seedSums=$(find "$seeds" -type f -exec sha1sum {} + | cut -d' ' -f1)
    kept=0
    while IFS= read -r file; do
        [ "$kept" -lt "$keep" ] || break
        sum=$(sha1sum "$file" | cut -d' ' -f1)
        if ! grep -qx "$sum" <<<"$seedSums"; then
            cp "$file" "$seeds/$sum"
            kept=$((kept + 1))
        fi
    done < <(find "$dir/minimal" -type f -printf '%s %p\n' | sort -n | cut -d' ' -f2-)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/run.log" | tail -n 1)
    found=$(find "$build/corpus/$name" -type f | wc -l)
    findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-16s %14s %10s %8s %s\n' "$name" "${execs:-?}" "$found" "$kept" "$findings"
    if [ -z "$execs" ]; then
        status=1
        echo "  $name did not run to its end: see $dir/run.log"
    fi
    if [ "$findings" -gt 0 ]; then
        status=1
        find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -printf '  %p\n'
    fi
done
exit $status
