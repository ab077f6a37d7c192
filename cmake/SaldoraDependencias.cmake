# Finds the system libraries Saldora builds on (Debian's -dev packages).
find_package(PkgConfig REQUIRED)
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LIBSODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(PostgreSQL REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
set(CMAKE_AUTOMOC OFF)
# Tesseract (and leptonica under it), linked only by the OCR module
# saldora-ocr, which the PDF reader loads when a page is an image. The one
# place it is looked for: the Windows build finds it through the prefix's
# pkg-config files like the libraries above.
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
