// Unicode text operations of statement recognition and PDF text: the
// whitespace set, trimming, collapsing, blanking, full upper-casing and NFC.
// All take and return UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace saldora::processo::unicode {

// Canonical composition (NFC), so accented letters are single precomposed
// characters.
std::string nfc(std::string_view texto);

}  // namespace saldora::processo::unicode
