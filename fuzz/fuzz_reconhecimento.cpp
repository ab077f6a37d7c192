// libFuzzer target for statement recognition: any bytes, valid UTF-8 or not,
// must give a record, nothing or FalhaReconhecimento (and rows, or that
// failure, with today's prints), never a crash or hang. On valid UTF-8 the
// normalising layer folds every line, and each amount it reads is written
// back by Saldora's form and read again to the same cents; the periods found
// belong to rows, and the text's readability is one of its three kinds.
// Read as the text of page images, it gives rows read from images, each
// complete, or the one reason of images, or nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/texto/texto_utf8.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/reconhecimento/periodo_extrato.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"
#include "processo/texto/legibilidade.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    try {
        const auto r = saldora::processo::extrair_informação(texto);
        if (r && r->origem.empty()) {
            __builtin_trap();  // every record names its layout
        }
    } catch (const saldora::processo::FalhaReconhecimento&) {
    }
    // With today's prints behind the six layouts: the rows of a PDF of
    // several accounts are complete, each naming its layout.
    try {
        const auto r = saldora::processo::reconhecer_extrato(texto);
        for (const auto& inf : r.registros) {
            if (inf.origem.empty() ||
                (r.registros.size() > 1 && !(inf.conta_referencia && inf.saldo))) {
                __builtin_trap();
            }
        }
        if (r.períodos.size() > r.registros.size()) {
            __builtin_trap();
        }
    } catch (const saldora::processo::FalhaReconhecimento&) {
    }
    if (saldora::utf8::valido(texto)) {
        namespace n = saldora::processo::normal;
        for (const std::string& linha : n::linhas(texto)) {
            const auto v = n::valor(linha);
            if (v && n::valor(n::escrever(v->centavos))->centavos != v->centavos) {
                __builtin_trap();
            }
            (void)n::lançamento(linha);
        }
        for (const auto& p : saldora::processo::períodos_do_texto(texto)) {
            if (p.mês < 1 || p.mês > 12) {
                __builtin_trap();
            }
        }
    }
    static_cast<void>(saldora::processo::unicode::legibilidade(texto));
    if (const auto valido = saldora::utf8::TextoValido::validar(std::string(texto))) {
        try {
            if (const auto r = saldora::processo::reconhecer_de_imagem(*valido)) {
                for (const auto& inf : r->registros) {
                    if (!inf.lido_de_imagem || !inf.conta_referencia || !inf.saldo) {
                        __builtin_trap();
                    }
                }
            }
        } catch (const saldora::processo::FalhaReconhecimento& e) {
            if (std::string_view(e.what()) != saldora::processo::motivo_imagem_sem_prova) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
