#!/usr/bin/env bash
# Set-up, build, run and test TarvProtocol on Debian 12.
#   ./setup.sh run    install what is missing, build, start the program
#   ./setup.sh test   install what is missing, build, run every test (also under
#                     AddressSanitizer + UndefinedBehaviorSanitizer, and the
#                     instrument tests, the only threaded code, under ThreadSanitizer),
#                     then run every fuzz target briefly on its seed corpus
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libalglib-dev libjpeg-dev
  fonts-dejavu-core fonts-liberation2
  clang libclang-rt-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-5}

build() {  # build <dir> [cmake options...] [--target <target>]
  local dir=$1
  shift
  local options=() targets=()
  while (($#)); do
    if [ "$1" = --target ]; then
      targets+=(--target "$2")
      shift 2
    else
      options+=("$1")
      shift
    fi
  done
  cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$JOBS" "${targets[@]}"
}

# Every libFuzzer target fuzz/<name>.cpp runs for a few seconds on its seed corpus
# fuzz/corpus/<name>/ (read only: new inputs go to a scratch folder). Built with
# clang in build-fuzz: the fuzz targets and the libraries they use only (the chart
# reader's target needs Qt and the chart library).
fuzz() {
  if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: the fuzz targets are not run"
    return
  fi
  build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTARV_BUILD_FUZZ=ON \
    -DTARV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo --target tarv_fuzzers
  local src name corpus scratch
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus=fuzz/corpus/$name
    if [ ! -d "$corpus" ]; then
      echo "fuzz target $name has no seed corpus $corpus" >&2
      return 1
    fi
    scratch=build-fuzz/scratch/$name
    rm -rf "$scratch"
    mkdir -p "$scratch" build-fuzz/artifacts
    echo "fuzzing $name for ${FUZZ_SECONDS}s"
    "build-fuzz/fuzz/$name" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="build-fuzz/artifacts/$name-" \
      "$scratch" "$corpus" 2>"build-fuzz/$name.log" || {
      tail -n 40 "build-fuzz/$name.log" >&2
      return 1
    }
  done
}

case "${1:-}" in
  run)
    install_missing
    build build
    exec ./build/src/app/tarvprotocol "${@:2}"
    ;;
  test)
    install_missing
    # Line tables only: enough for sanitizer and crash stack traces, and a good part
    # of the build time on a small machine.
    # Each test program runs as a few shards, not a process a test.
    build build "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DTARV_TEST_SHARDS=4
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
    build build-asan -DTARV_SANITIZE=ON -DTARV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DTARV_TEST_SHARDS=4
    (cd build-asan && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS")
    cmake -S . -B build-tsan -G Ninja -DTARV_SANITIZE_THREAD=ON -DTARV_BUILD_GUI=OFF \
      -DTARV_BUILD_BENCH=OFF >/dev/null
    cmake --build build-tsan -j "$JOBS" --target instruments_test
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/instruments/instruments_test --gtest_brief=1
    fuzz
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
