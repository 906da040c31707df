#!/usr/bin/env bash
# Set-up, build, run and test TarvProtocol on Debian 12.
#   ./setup.sh run    install what is missing, build, start the program
#   ./setup.sh test   install what is missing, build, run every test (also under
#                     AddressSanitizer + UndefinedBehaviorSanitizer, and the
#                     instrument tests, the only threaded code, under ThreadSanitizer)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libalglib-dev libjpeg-dev
  fonts-dejavu-core fonts-liberation2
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

build() {  # build <dir> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
  run)
    install_missing
    build build
    exec ./build/src/app/tarvprotocol "${@:2}"
    ;;
  test)
    install_missing
    build build
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
    build build-asan -DTARV_SANITIZE=ON -DTARV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    (cd build-asan && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS")
    cmake -S . -B build-tsan -G Ninja -DTARV_SANITIZE_THREAD=ON -DTARV_BUILD_GUI=OFF \
      -DTARV_BUILD_BENCH=OFF >/dev/null
    cmake --build build-tsan -j "$JOBS" --target instruments_test
    TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tests/instruments/instruments_test --gtest_brief=1
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
