#!/usr/bin/env bash
# Set-up, build, run and test TarvProtocol on Debian 12.
#   ./setup.sh run    install what is missing, build, start the program
#   ./setup.sh test   install what is missing; build the program, the tools and the
#                     benchmarks optimised and run the real-program cases on Xvfb;
#                     build every test with clang under AddressSanitizer +
#                     UndefinedBehaviorSanitizer and run them; run the instrument
#                     tests, the only threaded code, under ThreadSanitizer; run every
#                     fuzz target briefly on its seed corpus
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libalglib-dev libjpeg-dev
  fonts-dejavu-core fonts-liberation2 poppler-utils librsvg2-bin
  clang libclang-rt-dev lld
  python3 xvfb openbox xdotool x11-utils imagemagick procps
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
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
# fuzz/corpus/<name>/ (read only: new inputs go to a scratch folder), one target a core
# at a time: a target runs on one core for its seconds. The targets come from the test
# build, whose libraries carry the fuzzer's coverage.
fuzz_one() {
  local dir=$1 name=$2
  local corpus=fuzz/corpus/$name scratch=$dir/fuzz-scratch/$name
  rm -rf "$scratch"
  mkdir -p "$scratch" "$dir/fuzz-artifacts"
  echo "fuzzing $name for ${FUZZ_SECONDS}s"
  "$dir/fuzz/$name" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$dir/fuzz-artifacts/$name-" \
    "$scratch" "$corpus" 2>"$dir/fuzz-scratch/$name.log" || {
    echo "fuzz target $name failed:" >&2
    tail -n 40 "$dir/fuzz-scratch/$name.log" >&2
    return 1
  }
}

fuzz() {
  local dir=$1
  cmake --build "$dir" -j "$JOBS" --target tarv_fuzzers
  local src name pid running=() failed=0
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    if [ ! -d "fuzz/corpus/$name" ]; then
      echo "fuzz target $name has no seed corpus fuzz/corpus/$name" >&2
      return 1
    fi
  done
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    fuzz_one "$dir" "$name" &
    running+=($!)
    if ((${#running[@]} >= JOBS)); then
      wait "${running[0]}" || failed=1
      running=("${running[@]:1}")
    fi
  done
  for pid in "${running[@]}"; do
    wait "$pid" || failed=1
  done
  return "$failed"
}

# The cases of a ctest log that failed at a try and passed at a later one: a race that
# fails one run in two passes three times in four with one retry, so each is named.
retried() {  # retried <ctest output>
  awk '/Test +#[0-9]+: / {
         name = $0
         sub(/.*Test +#[0-9]+: /, "", name)
         sub(/ .*/, "", name)
         if ($0 ~ /\*\*\*|Not Run/) failed[name] = 1
         else if ($0 ~ / Passed /) passed[name] = 1
       }
       END { for (n in failed) if (n in passed) print n }' "$1" | sort
}

# Each phase of the test command says when it starts, counted from the command's start.
phase() {
  echo "== $1: $((SECONDS / 60)) min $((SECONDS % 60)) s into the test command"
}

kill_tree() {  # kill_tree <pid>: the process and everything it started
  local child
  for child in $(pgrep -P "$1" || true); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

renice_tree() {  # renice_tree <niceness> <pid>: the process first (what it starts from
  local child    # now on inherits it), then everything it started
  renice -n "$1" -p "$2" >/dev/null 2>&1 || true
  for child in $(pgrep -P "$2" || true); do renice_tree "$1" "$child"; done
}

case "${1:-}" in
  run)
    install_missing
    build build
    exec ./build/src/app/tarvprotocol "${@:2}"
    ;;
  test)
    install_missing
    # The sanitized and thread-sanitizer builds go on beside the optimised build and the
    # real-program cases from the start, at the lowest priority: they take only what
    # the others leave, and the cases mostly wait. Their output is kept in
    # build-check.log.
    # Every test is built with clang under AddressSanitizer and
    # UndefinedBehaviorSanitizer: the libraries at -O1 and instrumented for the fuzzer
    # too, so that the same build serves the fuzz targets; the test programs' own code
    # unoptimised, which halves the compile time; the benchmarks only checked by the
    # compiler, neither generated nor linked (none is run here). Each test program runs
    # as a few shards, not a process a test.
    (
      renice -n 19 -p "$BASHPID" >/dev/null
      phase "the sanitized build"
      build build-check -DCMAKE_CXX_COMPILER=clang++ -DTARV_BUILD_FUZZ=ON -DTARV_BUILD_BENCH=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        -DTARV_TESTS_UNOPTIMISED=ON -DTARV_BENCH_SYNTAX_ONLY=ON -DTARV_TEST_SHARDS=4
      phase "the thread-sanitizer build"
      cmake -S . -B build-tsan -G Ninja -DTARV_SANITIZE_THREAD=ON -DTARV_BUILD_GUI=OFF \
        -DTARV_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
      cmake --build build-tsan -j "$JOBS" --target instruments_test
      phase "the sanitized builds done"
    ) >build-check.log 2>&1 &
    checks=$!
    trap 'kill_tree $checks' EXIT
    # The optimised program and the converter, which the real-program cases run. No
    # debug information: nothing here reads it, and it costs a sixth of the compile.
    phase "the optimised build"
    build build "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
      --target tarvprotocol --target tarvprotocol-sgd --target survey-convert
    # The real-program cases: the built program on its own X display (Xvfb + openbox)
    # per case, driven by X events (tests/real/). Half the cores, and two at least: each
    # case runs an X server, a window manager and the program, and mostly waits for
    # them. The cases follow the program, not the clock, and pass without a second run
    # on a loaded machine; a case that still fails once runs a second time, so that a
    # lone failure of the machine does not stop the whole test command, and the step
    # ends with the list of the cases that passed only at that second run.
    real_jobs=$(((JOBS + 1) / 2))
    ((real_jobs >= 2)) || real_jobs=2
    real_rc=0
    # CTest counts a case that skipped as passed: each skip is written, with its
    # reason, to a file of the run's (tests/real/CMakeLists.txt), listed after it.
    skips=build/tests/real/skipped.txt
    rm -f "$skips"
    phase "the real-program cases"
    (cd build && ctest -L real --output-on-failure -j "$real_jobs" --repeat until-pass:2) 2>&1 |
      tee build/real-cases.log || real_rc=$?
    again=$(retried build/real-cases.log)
    if [ -n "$again" ]; then
      echo "Real cases that passed only at their retry:"
      sed 's/^/  /' <<<"$again"
    else
      echo "Real cases that passed only at their retry: none"
    fi
    if [ -s "$skips" ]; then
      echo "Real cases that were skipped:"
      sort -u "$skips" | sed 's/^/  /'
    else
      echo "Real cases that were skipped: none"
    fi
    ((real_rc == 0)) || exit "$real_rc"
    phase "waiting for the sanitized builds"
    # Nothing else of the test command runs now: the sanitized builds go on at the
    # command's own priority. At the lowest, a machine busy with other work left them
    # next to nothing of the two cores.
    renice_tree "$(ps -o ni= -p $$)" "$checks"
    if ! wait "$checks"; then
      tail -n 60 build-check.log >&2
      echo "the sanitized or thread-sanitizer build failed: build-check.log" >&2
      exit 1
    fi
    trap - EXIT
    tail -n 3 build-check.log
    phase "the sanitized tests"
    # An error report's allocation and free stacks are cut to their 5 nearest frames
    # (the place of the error itself is whole): recording 30 at each allocation took a
    # third of the window programs' test time. Run a failing test again with
    # ASAN_OPTIONS=malloc_context_size=30 for the whole stacks.
    (cd build-check && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
      ASAN_OPTIONS=malloc_context_size=5 \
      ctest --output-on-failure -j "$JOBS")
    phase "the thread-sanitizer test"
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/instruments/instruments_test --gtest_brief=1
    phase "the fuzz targets"
    fuzz build-check
    phase "done"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
