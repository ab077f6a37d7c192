#!/usr/bin/env bash
# Builds the Windows prefix Saldora cross-compiles against: installs MinGW-w64,
# Wine and NSIS, fetches the pinned Debian source packages and cross-builds
# each library into one prefix in the user's cache, outside the checkout. Every
# package keeps a stamp keyed on its version, its recipe below and the stamps
# of what it builds on, so a warm run only compares stamps, and changing one
# recipe rebuilds that package and those that use it. Prints the prefix last.
#
# Usage: dependencias.sh [--pronto | PACOTE...]
# Environment: SALDORA_WINDOWS_CACHE (default ~/.cache/saldora/windows),
# SALDORA_WINDOWS_JOBS (compile jobs in all, default 8: Qt takes most of them
# while the other libraries build beside it).
# The recipes below are called by name (receita_<pacote>), which shellcheck
# cannot follow; $mingw is one fixed word, unquoted in them.
# shellcheck disable=SC2317,SC2086
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/dependencias.sh
source "$raiz/scripts/dependencias.sh"

cache=${SALDORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/saldora/windows}
prefixo=$cache/prefixo
fontes=$cache/fontes
obra=$cache/obra
marcas=$cache/marcas
jobs_total=${SALDORA_WINDOWS_JOBS:-8}
mingw=x86_64-w64-mingw32
toolchain=$raiz/cmake/toolchain-windows.cmake
export SALDORA_WINDOWS_PREFIXO=$prefixo

# The Debian source versions, pinned; where a security update's source was not
# on the mirror, the newest version that downloads is pinned.
declare -A versao=(
  [pcre2]=10.42-1
  [libsodium]=1.0.18-1+deb12u1
  [zlib]=1:1.2.13.dfsg-1
  [libxlsxwriter]=1.1.4-2
  [postgresql-15]=15.18-0+deb12u1
  [openssl]=3.0.20-1~deb12u2
  [icu]=72.1-3+deb12u1
  [freetype]=2.12.1+dfsg-5+deb12u4
  [poppler]=22.12.0-2+deb12u3
  [googletest]=1.12.1-0.2
  [qt6-base]=6.4.2+dfsg-10
  [leptonlib]=1.82.0-3
  [tesseract]=5.3.0-2
  [openjpeg2]=2.5.0-2+deb12u3
)
# Each package of the prefix: the source it is built from and what it builds on.
declare -A fonte=(
  [pcre2]=pcre2 [libsodium]=libsodium [minizip]=zlib [libxlsxwriter]=libxlsxwriter
  [openssl]=openssl [libpq]=postgresql-15 [servidor_pg]=postgresql-15 [icu]=icu [freetype]=freetype
  [poppler]=poppler [googletest]=googletest [qt]=qt6-base
  [leptonica]=leptonlib [tesseract]=tesseract [openjpeg]=openjpeg2
)
# Qt's own Brazilian Portuguese texts are the same files on every platform:
# Debian's, copied into the prefix where the Windows Qt looks for them.
# Tesseract's Portuguese and orientation data likewise.
declare -A pacote_debian=([traducoes]=qt6-translations-l10n
  [tessdata]="tesseract-ocr-por tesseract-ocr-osd")
declare -A depende=(
  [libxlsxwriter]=minizip [libpq]=openssl [poppler]="freetype openjpeg" [tesseract]=leptonica
)
# Qt builds beside the others, which build one after another.
ordem_demais=(icu openssl libpq pcre2 libsodium minizip libxlsxwriter freetype openjpeg poppler googletest
  traducoes servidor_pg leptonica tesseract tessdata)

log() { echo "[windows] $*" >&2; }

# The source lines of the mirror this machine already uses, as deb-src.
adicionar_deb_src() {
  local destino=/etc/apt/sources.list.d/saldora-deb-src.sources
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  if [[ $(apt-cache showsrc pcre2 2>/dev/null) == *Version:* ]]; then
    return
  fi
  local novo
  novo=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f && $f != "$destino" ]] || continue
    # deb822 stanzas signed by Debian's archive key, with their Types as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /debian-archive-keyring/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$novo"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    # One-line sources become deb822 stanzas too.
    awk '$1 == "deb" {
           i = 2; opc = ""
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
           comp = ""; for (j = i + 2; j <= NF; j++) comp = comp " " $j
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n\n", $i, $(i + 1), comp
         }' /etc/apt/sources.list >>"$novo"
  fi
  if [[ ! -s $novo ]]; then
    rm -f "$novo"
    echo "Nenhuma fonte apt da Debian configurada para derivar as entradas deb-src." >&2
    return 1
  fi
  log "adicionando entradas deb-src em $destino"
  $sudo install -m 644 "$novo" "$destino"
  rm -f "$novo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# Downloads and unpacks one source package into a fresh build folder.
desempacotar() {
  local pacote=$1 src=${fonte[$1]}
  local v=${versao[$src]}
  local sem_epoca=${v#*:}
  local dsc=$fontes/${src}_${sem_epoca}.dsc
  mkdir -p "$fontes"
  if [[ ! -f $dsc ]]; then
    (cd "$fontes" && apt-get source --download-only -qq "$src=$v" >/dev/null)
  fi
  rm -rf "${obra:?}/$pacote"
  mkdir -p "$obra/$pacote"
  dpkg-source --no-check -x "$dsc" "$obra/$pacote/src" >/dev/null
  rm -f "$obra/$pacote"/*.tar.* "$obra/$pacote"/*.diff.gz
}

cross_env() {
  export CC=$mingw-gcc-posix CXX=$mingw-g++-posix AR=$mingw-ar RANLIB=$mingw-ranlib
  export PKG_CONFIG_LIBDIR=$prefixo/lib/pkgconfig:/usr/$mingw/lib/pkgconfig PKG_CONFIG_PATH=
  export CPPFLAGS="-I$prefixo/include" LDFLAGS="-L$prefixo/lib"
}

cmake_cross() {
  local src=$1
  shift
  cmake -S "$src" -B "$obra/$pacote/b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefixo" "$@" >/dev/null
  cmake --build "$obra/$pacote/b" -j "$jobs"
  cmake --install "$obra/$pacote/b" >/dev/null
}

receita_pcre2() {
  cd "$obra/pcre2/src"
  cross_env
  ./configure --host=$mingw --prefix="$prefixo" --enable-jit --disable-static \
    --disable-pcre2grep-libz --disable-pcre2grep-libbz2 >/dev/null
  make -j "$jobs" >/dev/null
  make install >/dev/null
}

# Debian's libsodium source has no generated configure script.
receita_libsodium() {
  cd "$obra/libsodium/src"
  cross_env
  autoreconf -fi >/dev/null 2>&1
  ./configure --host=$mingw --prefix="$prefixo" --disable-static >/dev/null
  make -j "$jobs" >/dev/null
  make install >/dev/null
}

# minizip sits in zlib's contrib folder; zlib itself is Debian's MinGW build.
receita_minizip() {
  cd "$obra/minizip/src/contrib/minizip"
  cross_env
  local o
  for o in ioapi unzip zip mztools iowin32; do
    $CC -O2 -c -I. "$o.c" -o "$o.o"
  done
  mkdir -p "$prefixo/bin" "$prefixo/lib/pkgconfig" "$prefixo/include/minizip"
  $CC -shared -o "$prefixo/bin/libminizip-1.dll" -Wl,--out-implib,"$prefixo/lib/libminizip.dll.a" \
    ioapi.o unzip.o zip.o mztools.o iowin32.o -lz
  cp ioapi.h unzip.h zip.h mztools.h iowin32.h crypt.h "$prefixo/include/minizip/"
  cat >"$prefixo/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefixo
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: Minizip zip file manipulation library
Version: 1.2.13
Requires: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip
EOF
}

# With the prefix's minizip, as Debian builds it. Its finder reads the version
# from a zlib.h beside minizip/, which is MinGW's here. File names are narrow
# UTF-8 through the manifest's code page.
receita_libxlsxwriter() {
  sed -i "s|\${MINIZIP_INCLUDE_DIRS}/zlib.h|/usr/$mingw/include/zlib.h|" \
    "$obra/libxlsxwriter/src/cmake/FindMINIZIP.cmake"
  cmake_cross "$obra/libxlsxwriter/src" -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=ON
}

receita_openssl() {
  cd "$obra/openssl/src"
  ./Configure mingw64 --cross-compile-prefix=$mingw- --prefix="$prefixo" --libdir=lib \
    shared no-tests >/dev/null
  make -j "$jobs" build_sw >/dev/null
  make install_sw >/dev/null
}

# Only libpq and the headers: the server and its tools are not needed.
receita_libpq() {
  cd "$obra/libpq/src"
  cross_env
  ./configure --host=$mingw --prefix="$prefixo" --with-ssl=openssl --without-readline \
    --without-icu --without-zlib --without-llvm >/dev/null
  make -C src/interfaces/libpq -j "$jobs" >/dev/null
  make -C src/interfaces/libpq install >/dev/null
  make -C src/include install >/dev/null
}

# The embedded database's server and tools (initdb, pg_ctl, postgres, psql,
# their libraries and data) in $prefixo/pgsql, the folder the installer ships
# beside the programs. Without OpenSSL (they speak to 127.0.0.1 only), with
# the MinGW zlib. Debian's per-version-dirs patch keeps upstream's relocatable
# layout only for a prefix whose path holds "pgsql". The time-zone data is
# compiled by the Debian zic, since the cross-built one cannot run here.
receita_servidor_pg() {
  cd "$obra/servidor_pg/src"
  cross_env
  local destino=$prefixo/pgsql d
  ./configure --host=$mingw --prefix="$destino" --without-readline --without-icu --without-llvm \
    --without-openssl --with-zlib >/dev/null
  make -C src/backend generated-headers >/dev/null
  local pastas=(src/port src/common src/backend src/timezone src/backend/snowball
    src/backend/utils/mb/conversion_procs src/pl/plpgsql src/interfaces/libpq src/bin/initdb
    src/bin/pg_ctl src/bin/psql)
  for d in "${pastas[@]}"; do
    make -C "$d" -j "$jobs" >/dev/null
  done
  rm -rf "$destino"
  for d in "${pastas[@]:2}"; do
    make -C "$d" install ZIC=/usr/sbin/zic >/dev/null
  done
  # What the programs do not load: headers, static and duplicate libraries.
  rm -rf "$destino/include" "$destino/lib/pgxs" "$destino/lib/pkgconfig"
  rm -f "$destino"/lib/*.a "$destino/lib/libpq.dll" "$destino/bin/postmaster.exe"
}

# ICU cross-builds with the tools of a native build of the same source.
receita_icu() {
  local s=$obra/icu/src/source opcoes=(--disable-tests --disable-samples --disable-extras --disable-layoutex)
  mkdir -p "$obra/icu/nativo" "$obra/icu/cruzado"
  (cd "$obra/icu/nativo" && env -u CC -u CXX "$s/configure" "${opcoes[@]}" >/dev/null && make -j "$jobs" >/dev/null)
  cd "$obra/icu/cruzado"
  cross_env
  "$s/configure" --host=$mingw --with-cross-build="$obra/icu/nativo" --prefix="$prefixo" "${opcoes[@]}" >/dev/null
  make -j "$jobs" >/dev/null
  make install >/dev/null
}

receita_freetype() {
  cmake_cross "$obra/freetype/src" -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}

# The JPEG 2000 decoder (the library only), for scans whose pages are JPX
# images, as Debian's poppler reads them.
receita_openjpeg() {
  cmake_cross "$obra/openjpeg/src" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DBUILD_CODEC=OFF \
    -DBUILD_JPIP=OFF -DBUILD_DOC=OFF -DBUILD_TESTING=OFF
}

# poppler-cpp needs iconv, which MinGW lacks: scripts/windows/iconv serves.
receita_poppler() {
  cross_env
  mkdir -p "$obra/poppler/iconv"
  $CC -O2 -c "$raiz/scripts/windows/iconv/iconv.c" -o "$obra/poppler/iconv/iconv.o"
  $AR rcs "$prefixo/lib/libiconv.a" "$obra/poppler/iconv/iconv.o"
  cp "$raiz/scripts/windows/iconv/iconv.h" "$prefixo/include/iconv.h"
  cmake_cross "$obra/poppler/src" -DENABLE_CPP=ON -DENABLE_UTILS=OFF -DENABLE_GLIB=OFF \
    -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_BOOST=OFF \
    -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_CMS=none \
    -DENABLE_LIBOPENJPEG=openjpeg2 -DENABLE_DCTDECODER=unmaintained -DENABLE_LIBTIFF=OFF \
    -DWITH_Cairo=OFF -DWITH_TIFF=OFF -DWITH_NSS3=OFF -DWITH_GPGME=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON -DCMAKE_DISABLE_FIND_PACKAGE_Fontconfig=ON \
    -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
    -DBUILD_MANUAL_TESTS=OFF -DRUN_GPERF_IF_PRESENT=OFF -DENABLE_UNSTABLE_API_ABI_HEADERS=OFF \
    -DICONV_INCLUDE_DIR="$prefixo/include" -DICONV_LIBRARIES="$prefixo/lib/libiconv.a" \
    -DIconv_INCLUDE_DIR="$prefixo/include" -DIconv_LIBRARY="$prefixo/lib/libiconv.a" \
    -DIconv_IS_BUILT_IN=OFF
}

# Leptonica as far as Tesseract needs it for pages handed to it in memory:
# no image file formats (the prefix has none of their libraries), no zlib,
# no programs. Tesseract keeps its line images as PNG, which without libpng
# leptonica writes as BMP, warning each time: its messages below errors are
# left out.
receita_leptonica() {
  cmake_cross "$obra/leptonica/src" -DBUILD_SHARED_LIBS=ON -DSW_BUILD=OFF -DBUILD_PROG=OFF \
    -DCMAKE_C_FLAGS=-DMINIMUM_SEVERITY=5 \
    -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
}

# The library only: no training tools, no downloads (curl), no archives, no
# debugging windows (ScrollView) nor the font of its debugging images (which
# leptonica would read from TIFF), no OpenMP. The build machine's
# -march=native stays out; the SIMD kernels are chosen at run time from the
# CPU. The command-line program it builds anyway is not kept.
receita_tesseract() {
  # MinGW's import library of Winsock is named in lower case.
  sed -i 's/set(LIB_Ws2_32 Ws2_32)/set(LIB_Ws2_32 ws2_32)/' "$obra/tesseract/src/CMakeLists.txt"
  cmake_cross "$obra/tesseract/src" -DBUILD_SHARED_LIBS=ON -DSW_BUILD=OFF \
    -DCMAKE_CXX_FLAGS=-DTESSERACT_DISABLE_DEBUG_FONTS \
    -DLeptonica_DIR="$prefixo/lib/cmake/leptonica" -DBUILD_TRAINING_TOOLS=OFF -DBUILD_TESTS=OFF \
    -DDISABLE_CURL=ON -DDISABLE_ARCHIVE=ON -DGRAPHICS_DISABLED=ON -DOPENMP_BUILD=OFF \
    -DENABLE_OPENCL=OFF -DENABLE_LTO=OFF -DINSTALL_CONFIGS=OFF -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
  rm -f "$prefixo/bin/tesseract.exe"
}

# The trained data (a Debian package of its own for each language) where
# the build takes it from: share/tessdata.
receita_tessdata() {
  mkdir -p "$prefixo/share/tessdata"
  cp /usr/share/tesseract-ocr/5/tessdata/{por,osd}.traineddata "$prefixo/share/tessdata/"
}

receita_traducoes() {
  mkdir -p "$prefixo/translations"
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$prefixo/translations/"
}

receita_googletest() {
  cmake_cross "$obra/googletest/src" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
}

# qtbase with Debian's native Qt 6.4.2 as the host tools. Debian's source has
# no wintab, hence no tablet events; OpenGL is off, so no dynamic GL either.
receita_qt() {
  cmake_cross "$obra/qt/src" -DQT_HOST_PATH=/usr -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_freetype=ON -DFEATURE_fontconfig=OFF
}

# The version a package is built from: its pinned source, or the installed
# Debian packages it is copied from.
versao_de() {
  if [[ -n ${fonte[$1]:-} ]]; then
    echo "${versao[${fonte[$1]}]}"
  else
    local d v=()
    for d in ${pacote_debian[$1]}; do
      v+=("$(dpkg-query -W -f='${Version}' "$d" 2>/dev/null || echo ausente)")
    done
    echo "${v[*]}"
  fi
}

# The stamp key: version, recipe, shared helpers and what the package builds on.
declare -A chave=()
calcular_chave() {
  local pacote=$1 d extra=""
  for d in ${depende[$pacote]:-}; do
    [[ -n ${chave[$d]:-} ]] || calcular_chave "$d"
    extra+="$d=${chave[$d]};"
  done
  [[ $pacote == poppler ]] && extra+=$(cat "$raiz"/scripts/windows/iconv/*)
  if declare -f "receita_$pacote" | grep -q cmake_cross; then
    extra+=$(cat "$toolchain")
  fi
  chave[$pacote]=$({
    echo "$(versao_de "$pacote")" "$extra"
    declare -f "receita_$pacote" desempacotar cross_env cmake_cross
  } | sha256sum | cut -c1-16)
}

atualizado() { [[ $(cat "$marcas/$1" 2>/dev/null) == "${chave[$1]}" ]]; }

construir() {
  local pacote=$1
  jobs=$2
  if atualizado "$pacote"; then
    return
  fi
  log "construindo $pacote ($(versao_de "$pacote"), -j$jobs)"
  local inicio=$SECONDS
  rm -f "$marcas/$pacote"
  mkdir -p "$obra/$pacote"
  if [[ -n ${fonte[$pacote]:-} ]]; then
    desempacotar "$pacote"
  fi
  # The recipe runs as a job of its own, its status taken by wait: a subshell
  # tested by if, && or || (and all it calls) runs with errexit off, so a
  # failing step inside it would pass unseen. For the same reason construir
  # is never itself called where its status is tested.
  (receita_"$pacote") >"$obra/$pacote.log" 2>&1 &
  local status=0
  wait $! || status=$?
  if ((status != 0)); then
    log "falhou: $pacote; veja $obra/$pacote.log"
    tail -n 30 "$obra/$pacote.log" >&2
    return 1
  fi
  mkdir -p "$marcas"
  echo "${chave[$pacote]}" >"$marcas/$pacote"
  rm -rf "${obra:?}/$pacote"
  log "$pacote pronto em $((SECONDS - inicio)) s"
}

# Run as a job of its own (see construir): the first failure ends it.
construir_demais() {
  local p
  for p in "${ordem_demais[@]}"; do
    construir "$p" "$1"
  done
}

# With package names as arguments, builds only those (after what they build on);
# with --pronto, only says by its status whether the whole prefix is built.
main() {
  if [[ ${1:-} == --pronto ]]; then
    local p
    for p in qt "${ordem_demais[@]}"; do
      calcular_chave "$p"
      atualizado "$p" || return 1
    done
    return 0
  fi
  saldora_instalar windows
  if (($#)); then
    local p
    for p in "$@"; do
      calcular_chave "$p"
      local d
      for d in ${depende[$p]:-}; do construir "$d" "$jobs_total"; done
      adicionar_deb_src
      construir "$p" "$jobs_total"
    done
    echo "$prefixo"
    return
  fi
  local p todos_prontos=1
  for p in qt "${ordem_demais[@]}"; do
    calcular_chave "$p"
    atualizado "$p" || todos_prontos=0
  done
  if ((todos_prontos == 0)); then
    adicionar_deb_src
    mkdir -p "$prefixo"
    local jobs_qt=$((jobs_total * 5 / 8)) status=0
    ((jobs_qt >= 1)) || jobs_qt=1
    local jobs_demais=$((jobs_total - jobs_qt))
    ((jobs_demais >= 1)) || jobs_demais=1
    construir qt "$jobs_qt" &
    local pid_qt=$!
    construir_demais "$jobs_demais" &
    local pid_demais=$!
    wait "$pid_demais" || status=1
    wait "$pid_qt" || status=1
    ((status == 0)) || exit 1
  fi
  echo "$prefixo"
}

main "$@"; exit
