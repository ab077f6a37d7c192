// Login names in NFC, and the characters a new one may not hold (ICU).
#include "banco/contas/login_texto.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace saldora::banco {
namespace {

// A character that draws nothing, controls the line or the direction of the
// text.
bool invisivel(UChar32 c) {
    // The general category settles most characters. An unpaired surrogate is refused too, while a
    // valid pair arrives here already joined into one character.
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return true;
        case U_SPACE_SEPARATOR:
            // Only U+0020 passes among the spaces; a no-break space, U+00A0, looks the same but
            // would make a different login.
            return c != U' ';
        default:
            // Some blanks are not in the categories above: the Hangul filler U+3164 counts as a
            // letter and is caught as ignorable, and the Braille blank U+2800 counts as a symbol,
            // so it is named by itself.
            return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                   u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) || c == 0x2800;
    }
}

}  // namespace

std::string login_nfc(const std::string& login) {
    UErrorCode estado = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* const nfc = icu::Normalizer2::getNFCInstance(estado);
    if (U_FAILURE(estado)) {
        return login;
    }
    std::string saida;
    icu::StringByteSink<std::string> destino(&saida, static_cast<int32_t>(login.size()));
    // For example, e followed by U+0301 (three bytes) comes out as the single é, U+00E9 (two
    // bytes).
    nfc->normalizeUTF8(0, icu::StringPiece(login.data(), static_cast<int32_t>(login.size())),
                       destino, nullptr, estado);
    return U_FAILURE(estado) ? login : saida;
}

std::optional<std::string> login_recusado(const std::string& login) {
    const icu::UnicodeString texto = icu::UnicodeString::fromUTF8(
        icu::StringPiece(login.data(), static_cast<int32_t>(login.size())));
    // Steps by whole characters: one outside the basic plane takes two UTF-16 units, so i goes
    // from 0 to 2 after it.
    for (int32_t i = 0; i < texto.length(); i = texto.moveIndex32(i, 1)) {
        if (invisivel(texto.char32At(i))) {
            return std::string(
                "O usuário não pode ter caracteres invisíveis, de controle ou que mudam a direção "
                "do texto (como espaços de largura zero, quebras de linha ou marcas de direita "
                "para a esquerda): com eles, dois usuários pareceriam iguais. Digite o usuário só "
                "com letras, números, sinais e espaços comuns.");
        }
    }
    // An empty login also ends here, since it holds no character to refuse.
    return std::nullopt;
}

}  // namespace saldora::banco
