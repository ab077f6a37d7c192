#!/usr/bin/env bash
# Installs the Debian packages Saldora needs to build, run and test, skipping
# what is already installed so a warm run is quick. Sourced by scripts/run and
# scripts/test; "run" or "test" selects the set.
set -euo pipefail

saldora_pacotes_run=(
  build-essential cmake ninja-build pkg-config
  libpoppler-cpp-dev libpcre2-dev libicu-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  libpq-dev libsodium-dev qt6-base-dev libgl-dev
  libtesseract-dev tesseract-ocr-por tesseract-ocr-osd
  postgresql locales fonts-roboto qt6-translations-l10n qt6-l10n-tools qt6-wayland
)
saldora_pacotes_pacote=(
  "${saldora_pacotes_run[@]}"
  dpkg-dev file
)
# shellcheck disable=SC2034  # read through the nameref in saldora_instalar
saldora_pacotes_test=(
  "${saldora_pacotes_pacote[@]}"
  lintian appstream desktop-file-utils shellcheck debootstrap x11-utils
  clang libclang-rt-14-dev libgtest-dev
  python3 python3-openpyxl python3-reportlab fonts-dejavu-core
  xvfb xauth imagemagick time
  dosfstools exfatprogs exfat-fuse ntfs-3g openssl
  libreoffice-calc-nogui fonts-crosextra-carlito poppler-utils
)
# The Windows build: MinGW-w64 with posix threads, Wine to run the programs,
# NSIS for the installer, and what scripts/windows/dependencias.sh builds with.
# shellcheck disable=SC2034  # read through the nameref in saldora_instalar
saldora_pacotes_windows=(
  build-essential cmake ninja-build pkg-config dpkg-dev python3 perl autoconf automake libtool
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n tesseract-ocr-por tesseract-ocr-osd wine wine64
  nsis
)

saldora_instalar() {
  local conjunto=$1 faltando=() p
  local -n lista="saldora_pacotes_${conjunto}"
  for p in "${lista[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      faltando+=("$p")
    fi
  done
  if ((${#faltando[@]})); then
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    echo "Instalando pacotes: ${faltando[*]}" >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltando[@]}" >/dev/null
  fi
  saldora_gerar_locale
}

# The workbook title names the month in Brazilian Portuguese, so pt_BR.UTF-8
# must exist on the machine.
saldora_gerar_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    echo "Gerando o locale pt_BR.UTF-8" >&2
    if [[ -f /etc/locale.gen ]] && grep -q 'pt_BR.UTF-8 UTF-8' /etc/locale.gen; then
      $sudo sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    else
      echo 'pt_BR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
  fi
}

# The Windows installer (scripts/windows/build) and its test under Wine, on
# top of the Windows build's own set.
# shellcheck disable=SC2034  # read through the nameref in saldora_instalar
saldora_pacotes_instalador=(
  nsis binutils-mingw-w64-x86-64 fonts-roboto qt6-translations-l10n osslsigncode openssl
)
# shellcheck disable=SC2034  # read through the nameref in saldora_instalar
saldora_pacotes_instalador_teste=(
  "${saldora_pacotes_instalador[@]}"
  wine wine64 x11-utils xdotool xvfb xauth imagemagick python3 python3-openpyxl python3-reportlab python3-pil postgresql openssl
  poppler-utils
)
