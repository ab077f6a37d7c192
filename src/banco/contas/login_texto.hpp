// Login names as text: kept and compared in one Unicode form (NFC), so that
// "josé" typed with a precomposed é or with e and a combining accent is one
// login, and refused when new if they hold characters that cannot be seen
// or that reorder the text, with which two logins would look the same. Case
// and a trailing blank still make two logins distinct.
#pragma once

#include <optional>
#include <string>

namespace saldora::banco {

// `login` (UTF-8) in canonical composition; unchanged when it is not valid
// UTF-8.
std::string login_nfc(const std::string& login);

// Why `login` cannot be a new login name: it holds a control character
// (line breaks, tabs…), an invisible one (zero-width spaces and joiners,
// other blanks than the plain space, other characters the system ignores
// when drawing), or a mark of text direction. Nothing when it can.
std::optional<std::string> login_recusado(const std::string& login);

}  // namespace saldora::banco
