#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a while
# (default 30 s each; pass a number of seconds to change it). Crashes land in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_FUZZ=ON >/dev/null
ninja -C build-fuzz
mkdir -p build-fuzz/crashes
# Undefined behaviour ends a run like a crash, so that it leaves an input in crashes/.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
targets=(pro_receive_fuzz transact_fuzz key_value_fuzz codec_fuzz parameter_description_fuzz pid_layout_fuzz
    engine_answer_fuzz cli_options_fuzz settings_fuzz device_config_fuzz curve_file_fuzz forced_pid_fuzz
    device_names_fuzz update_reply_fuzz pid_definitions_fuzz)
# Targets run side by side, one per core (at most four), each with its own corpus; their lines are
# printed whole, target by target, as each ends.
jobs=$(nproc 2>/dev/null || echo 1)
[ "$jobs" -le 4 ] || jobs=4
mkdir -p build-fuzz/logs
run_target() {
    local target=$1
    mkdir -p "build-fuzz/corpus/$target"
    # The words of the format a target reads, where it has them, reach the deeper paths sooner.
    local dict=()
    [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
    {
        echo "== $target ($seconds s)"
        "build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "${dict[@]}" \
            -artifact_prefix=build-fuzz/crashes/ "build-fuzz/corpus/$target" 2>&1 |
            grep -E '^(stat::number_of_executed_units|==|SUMMARY|ERROR)|runtime error' || true
    } >"build-fuzz/logs/$target.txt"
    cat "build-fuzz/logs/$target.txt"
}
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait
[ -z "$(ls -A build-fuzz/crashes)" ] || { echo "crash found: build-fuzz/crashes"; exit 1; }
