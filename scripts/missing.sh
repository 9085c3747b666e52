# Installing what a script uses, only when it is missing; sourced by the
# scripts that build, test, benchmark and fuzz:
#
#   . scripts/missing.sh
#   need_command cmake               # the package cmake, if no cmake is found
#   need_command clang++-14 clang-14 # the package that brings the command
#   need_package libtiff-dev         # a Debian package, if not installed
#   [ -x /usr/bin/time ] || need time
#   install_missing                  # one apt-get for all of them
#
# install_missing says "Installing: ..." and runs apt-get through sudo unless
# it runs as root; with nothing missing it does nothing.

missing=()

# Packages to install, unconditionally.
need() { missing+=("$@"); }

# CMD is not on the PATH: its package (PACKAGE, or CMD itself).
need_command() { command -v "$1" >/dev/null 2>&1 || need "${2:-$1}"; }

# Each Debian package that is not installed.
need_package() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need "$p"
  done
}

install_missing() {
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  # sudo drops the environment: the setting goes on its command line.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  missing=()
}
