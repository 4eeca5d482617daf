# Sourced by dev/run, dev/test and dev/fuzz: installs the Debian packages the build needs, and
# says how many jobs the build and the tests run at once.
KW_PACKAGES=(build-essential cmake pkg-config llvm clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfontconfig1-dev libfreetype-dev libx11-dev libjpeg-dev libpng-dev
  libmagick++-6.q16-dev
  fonts-liberation xvfb xauth x11-apps libreoffice-writer-nogui libreoffice-calc-nogui python3 tidy
  libcups2-dev poppler-utils
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-tools)

# Installed where the system can: tests that need them are skipped, with the reason, elsewhere.
KW_OPTIONAL_PACKAGES=(chromium-headless-shell linkchecker desktop-file-utils)

kw_missing_packages() {
  local missing=()
  for p in "${KW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

kw_install_optional() {
  [ "$(id -u)" -eq 0 ] || return 0
  for p in "${KW_OPTIONAL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 ||
      echo "Optional package $p could not be installed; the tests that use it are skipped"
  done
}

kw_install_deps() {
  local missing
  kw_install_optional
  missing=$(kw_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "Kinweave needs these Debian packages: $missing"
    echo "Install them with: sudo apt-get install $missing"
    return 1
  fi
}

# The number of jobs at once: KW_JOBS when set (a whole number from 1), else one per processor.
kw_jobs() {
  local jobs=${KW_JOBS:-}
  if [ -z "$jobs" ]; then
    nproc
    return 0
  fi
  if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "KW_JOBS must be a whole number of jobs from 1 (it is \"$jobs\")" >&2
    return 1
  fi
  echo "$jobs"
}
