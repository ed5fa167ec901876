# Shared by the tools: the Debian packages the project needs, installed when missing, and the build.

VORLANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

VORLANE_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libwxgtk3.2-dev libglu1-mesa-dev
  libfreeimage-dev lib3ds-dev libmpg123-dev libsdl2-dev libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox locales
  libmeshoptimizer-dev libtinyobjloader-dev
  libunicorn-dev
  clang-format
)

vorlane_ensure_packages() {
  local missing=()
  for pkg in "${VORLANE_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  vorlane_ensure_locale de_DE.UTF-8
}

# Tests check that numbers keep their decimal point under a German locale.
vorlane_ensure_locale() {
  local want=$1
  if ! locale -a 2>/dev/null | grep -qi "^${want%%.*}\.utf-\?8$"; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if ! grep -q "^$want" /etc/locale.gen 2>/dev/null; then
      echo "$want UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
  fi
}

vorlane_jobs() { echo "${VORLANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# vorlane_build BUILD_DIR [cmake options...] [-- TARGET...]: configures and builds the targets, or everything.
vorlane_build() {
  local dir=$1
  shift
  local options=() targets=()
  while (($#)) && [ "$1" != "--" ]; do options+=("$1"); shift; done
  (($#)) && shift && targets=("$@")
  local launcher=()
  # A compiler cache, where the machine has one, keeps rebuilds of several checkouts cheap.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$VORLANE_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "${options[@]}" >/dev/null
  if ((${#targets[@]})); then
    cmake --build "$dir" -j "$(vorlane_jobs)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$(vorlane_jobs)"
  fi
}
