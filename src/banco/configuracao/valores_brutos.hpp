// The settings file's values as raw bytes, checked before the INI reader
// decodes them: that reader cuts a value at a NUL byte and replaces bytes
// that are not UTF-8, so a different host or password would be used.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace saldora::banco {

// The longest value accepted, in bytes: far above any host name, database
// name, role or password.
inline constexpr std::size_t tamanho_maximo_valor = 4096;

// utf16: a NUL byte within a key, which no INI key holds but every line of a
// file saved as UTF-16 (Notepad's "Unicode") does.
// escape_desconhecido: a backslash before a character the INI reader has no
// escape for, which it would drop (or, before a character of several bytes,
// drop its first byte and so change it to U+FFFD).
enum class Defeito { nulo, utf8_invalido, longo_demais, utf16, escape_desconhecido };

// A value that cannot be used, and the key of its line as written there.
struct ValorRecusado {
    std::string chave;
    Defeito defeito;
    // For escape_desconhecido: the line (from 1) and the whole character
    // after the backslash.
    std::size_t linha = 0;
    std::string escapado{};
};

// The first `key=value` line (comments and section headers aside) that holds
// a NUL byte (in its key: Defeito::utf16), bytes that are not UTF-8, a value
// longer than tamanho_maximo_valor, or an escape the reader does not know (it
// knows \a \b \f \n \r \t \v \" \' \? \\, octal digits, \x and a
// backslash before a line break); nothing when every line is sound.
// The lines are the INI reader's, a continued line or a quoted value spanning
// lines checked whole. Reads the stream once, keeping no more than one short
// line in memory.
std::optional<ValorRecusado> primeiro_valor_recusado(std::istream& entrada);

}  // namespace saldora::banco
