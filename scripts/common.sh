# Shared by scripts/play and scripts/test: install what scripts/deps lists, then configure.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ensure_deps() {
  local missing=()
  while read -r pkg; do
    pkg="${pkg%%#*}"; pkg="$(echo "$pkg" | tr -d '[:space:]')"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$ROOT/scripts/deps"
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends g++ "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# Parallel jobs: one per processor, but no more than the memory allows (heavy template
# code such as CGAL takes well over a gigabyte per compiler). OMBREL_JOBS overrides.
jobs() {
  if [ -n "${OMBREL_JOBS:-}" ]; then echo "$OMBREL_JOBS"; return; fi
  local cpus mem_kb by_mem
  cpus="$(nproc 2>/dev/null || echo 4)"
  mem_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
  by_mem=$(( mem_kb / (1536 * 1024) ))
  [ "$by_mem" -lt 1 ] && by_mem=1
  [ "$mem_kb" -gt 0 ] && [ "$by_mem" -lt "$cpus" ] && cpus="$by_mem"
  echo "$cpus"
}

# The two build configurations, shared by every script so that they always agree.
# build/test: Debug with AddressSanitizer and UBSan. build/release: the optimised build
# that ships (scripts/play runs it); both build the tests and the benchmarks.
TEST_BUILD="$ROOT/build/test"
RELEASE_BUILD="$ROOT/build/release"

configure_test() {
  cmake -S "$ROOT" -B "$TEST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMBREL_SANITIZE=ON \
    -DOMBREL_TESTS=ON -DOMBREL_BENCH=ON >/dev/null
}

configure_release() {
  cmake -S "$ROOT" -B "$RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_SANITIZE=OFF \
    -DOMBREL_TESTS=ON -DOMBREL_BENCH=ON >/dev/null
}
