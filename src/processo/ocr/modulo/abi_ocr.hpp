// The C entry points of the OCR module (saldora-ocr), which the PDF reader
// loads only when a page is an image: their names and types, one definition
// for the module and for its loader. Only C types cross, so the module may
// be built with its own copy of the C++ runtime's internals.
#pragma once

#include <cstddef>

namespace saldora::processo::ocr {

// One reader of page images, opaque to the loader.
struct Motor;

// Loads the Portuguese data from `pasta_dados` (empty: the library's own
// default), its messages going to the file `mensagens`. Null on failure,
// with why in `erro` (at most `tamanho` bytes, ending in a NUL).
using FunçãoCriar = Motor* (*)(const char* pasta_dados, const char* mensagens, char* erro,
                               std::size_t tamanho);
// The text of a grey image (one byte per pixel, 0 black), turned upright
// first when it lies on its side or upside down; null when nothing could
// be read. Freed with FunçãoLiberar.
using FunçãoLer = char* (*)(Motor* motor, const unsigned char* pixels, int largura, int altura,
                            int por_linha, int dpi);
using FunçãoLiberar = void (*)(char* texto);
using FunçãoDestruir = void (*)(Motor* motor);

inline constexpr const char* nome_criar = "saldora_ocr_criar";
inline constexpr const char* nome_ler = "saldora_ocr_ler";
inline constexpr const char* nome_liberar = "saldora_ocr_liberar";
inline constexpr const char* nome_destruir = "saldora_ocr_destruir";

}  // namespace saldora::processo::ocr
