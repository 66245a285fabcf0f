#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them all at once: each over its kept
# finds, its seeds and what earlier runs added to its corpus, then for
# SECONDS (30 unless given) on new inputs. A crash, a hang, a leak or memory
# beyond the limits fails the run; the input is left in build-fuzz/finds/.
#
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
shift || true

compiler=""
for candidate in clang++-14 clang++; do
  if command -v "$candidate" >/dev/null &&
     echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
       "$candidate" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    compiler=$candidate
    break
  fi
done
if [ -z "$compiler" ]; then
  echo "fuzz: no clang with libFuzzer here; the fuzz targets are skipped"
  exit 0
fi

build=build-fuzz
CXX=$compiler cmake -S . -B "$build" -G Ninja -DKORVANE_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

here=tests/fuzz
dist=$build/dist
work=$build/fuzz
mkdir -p "$work"

# A 720 KB diskette made by the host's tools: a full subdirectory, files
# in the root and in it; the seed is its first 16 KB (boot sector, FATs,
# root and the first clusters), the rest cleared.
diskette_seed() {
  local out=$1 image="$work/seed.img"
  rm -f "$image"
  mformat -C -f 720 -i "$image" :: >/dev/null
  mmd -i "$image" ::SUB
  head -c 1500 /dev/zero | tr '\0' 'd' | mcopy -i "$image" - ::DATA.TXT
  for i in $(seq 1 30); do echo "$i" | mcopy -i "$image" - "::SUB/F$i.TXT"; done
  echo sub | mcopy -i "$image" - ::SUB/SRC.TXT
  head -c 16384 "$image" >"$out"
  rm -f "$image"
}

# The seeds of each target, from the tree and the build.
seed() {
  local target=$1 dir="$work/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  [ -d "$here/seeds/$target" ] && cp "$here/seeds/$target"/* "$dir"/
  case $target in
    menu_set_fuzz | menuset_decompile_fuzz) cp "$dist/KORVANE.SET" "$dist/demo/DEMO.SET" "$dir"/ ;;
    config_fuzz) cp "$dist/COLOR.CFG" "$dist/MONO.CFG" "$dir"/ ;;
    help_file_fuzz) cp "$dist/KORVANE.HLP" "$dir"/ ;;
    product_list_fuzz) cp data/PRODUCT.LST "$dir"/ ;;
    menuset_compile_fuzz) cp data/menus/*.txt data/demo/DEMO.SET.txt "$dir"/ ;;
    diskette_fuzz | diskette_copy_fuzz) diskette_seed "$dir/diskette.img" ;;
  esac
}

# The longest input of each target.
max_len() {
  case $1 in
    help_file_fuzz) echo 65536 ;;
    diskette_fuzz | diskette_copy_fuzz) echo 16400 ;;
    # Sets thousands of items long or deep.
    menuset_decompile_fuzz | menuset_compile_fuzz) echo 262144 ;;
    menu_set_fuzz | config_fuzz) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$here"/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

pids=()
for target in "${targets[@]}"; do
  seed "$target"
  mkdir -p "$work/corpus/$target" "$build/finds/$target"
  finds=()
  [ -d "$here/finds/$target" ] && finds=("$here/finds/$target")
  dict=()
  [ -f "$here/dicts/$target.dict" ] && dict=("-dict=$here/dicts/$target.dict")
  "$build/tests/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=1536 -malloc_limit_mb=512 -max_len="$(max_len "$target")" \
    -print_final_stats=1 -artifact_prefix="$build/finds/$target/" \
    "$work/corpus/$target" "$work/seeds/$target" "${finds[@]}" \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
passed_count=0
failed_count=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    status=ok; passed_count=$((passed_count + 1))
  else
    status=FAILED; failed=1; failed_count=$((failed_count + 1))
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  coverage=$(grep -o 'cov: [0-9]*' "$work/$target.log" | tail -1)
  echo "fuzz: $target: $status, ${runs:-0} runs, ${coverage:-cov: 0} edges"
  if [ $status = FAILED ]; then tail -40 "$work/$target.log"; fi
done
echo "fuzz: $passed_count passed, $failed_count failed"
exit $failed
