#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test, benchmark
# and fuzz. Idempotent: when all packages are present it only checks and exits.
set -euo pipefail

PACKAGES=(
  # build tools
  cmake ninja-build ccache g++ pkg-config clang libclang-rt-14-dev lld
  # Qt 5.15
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libqt5opengl5-dev qtwebengine5-dev
  # Qt's own translations (standard buttons in the chosen language)
  qttranslations5-l10n
  # codecs and helpers
  libjpeg62-turbo-dev zlib1g-dev libboost-dev
  # X11 client library: the display profiles on the root window
  libxcb1-dev
  # djpeg and cjpeg, the reference of the JPEG benchmarks
  libjpeg-turbo-progs
  # OpenCL (the loader at run time; PoCL to run the GPU paths on the CPU in tests)
  ocl-icd-opencl-dev opencl-headers pocl-opencl-icd clinfo
  # OpenGL tests under a virtual X server
  xvfb xauth libgl1-mesa-dri mesa-utils libgl-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # fixture scripts
  python3 python3-numpy
  # cross-check of written TIFF directories (exiftool -validate)
  libimage-exiftool-perl
  # the Secret Service client (publishing sign-in values), and for the tests
  # a session bus, a throw-away keyring daemon and certutil (the web view's
  # trust of the test certificate authority)
  libsecret-1-dev dbus gnome-keyring libnss3-tools
  # Qt's TIFF image plugin, for the tests only: they open the TIFF files the
  # program writes in another reader
  qt5-image-formats-plugins
  # the print tests read the PDF files they print back (pdfinfo, pdftoppm)
  poppler-utils
  # Japanese and Chinese glyphs (without them those languages draw as boxes)
  fonts-droid-fallback
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
