// The OCR in the reader: loaded only once a page is an image (a reader that
// has read only text PDFs, a blank page among them, has not loaded it), the
// page told to the run as it is read, and the text of the images handed
// apart from the PDF's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "processo/leitores/leitores.hpp"
#include "processo/pdf/pasta_aberta.hpp"
#include "support/fixtura_pdf.hpp"

namespace {

namespace fs = std::filesystem;
namespace t = saldora::teste;
namespace p = saldora::processo;

TEST(PoolLeitores, OcrSoCarregaQuandoUmaPaginaEImagem) {
    t::PastaTemporaria pasta;
    for (const char* nome : {"modulos_antes.pdf", "modulos_depois.pdf"}) {
        t::ExtratosDeExemplo::copiar("layout1", pasta / nome);
    }
    // A statement whose last page is blank.
    t::gerar_pdf(pasta / "texto.pdf", t::texto_extrato("layout1") + "\f\n");
    t::gerar_pdf(
        pasta / "digitalizado.pdf",
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "banrisul_2026.txt"),
        {.forma = "digitalizada"});
    const std::vector<std::string> nomes{"texto.pdf", "modulos_antes.pdf", "digitalizado.pdf",
                                         "modulos_depois.pdf"};
    std::vector<std::pair<std::size_t, std::uint32_t>> imagens_lidas;
    p::OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 1};
    opções.lendo_imagem = [&](std::size_t i, std::uint32_t página) {
        imagens_lidas.emplace_back(i, página);
    };
    std::map<std::string, p::Leitura> leituras;
    const p::PastaAberta aberta(pasta.caminho().string());
    p::ler_pdfs(aberta, nomes, opções, [&](std::size_t i, p::Leitura&& leitura) {
        leituras[nomes[i]] = std::move(leitura);
    });

    EXPECT_EQ(t::ler_arquivo(pasta / "modulos_antes.pdf.modulos"), "sem ocr");
    EXPECT_EQ(t::ler_arquivo(pasta / "modulos_depois.pdf.modulos"), "ocr");
    EXPECT_EQ(imagens_lidas, (std::vector<std::pair<std::size_t, std::uint32_t>>{{2, 1}}));
    EXPECT_FALSE(leituras.at("texto.pdf").texto_imagens);
    const p::Leitura& digitalizado = leituras.at("digitalizado.pdf");
    ASSERT_TRUE(digitalizado.texto);
    EXPECT_EQ(digitalizado.texto->vista(), "");
    ASSERT_TRUE(digitalizado.texto_imagens);
    EXPECT_NE(digitalizado.texto_imagens->vista().find("SALDO NA DATA 1.620,21"), std::string::npos)
        << digitalizado.texto_imagens->vista();
}

// A page read as an image has time of its own, from the moment the reader
// says it is one: with almost no spare time the scan is still read, and
// without that time of its own it runs out.
TEST(PoolLeitores, PaginaDeImagemTemTempoProprio) {
    t::PastaTemporaria pasta;
    t::gerar_pdf(
        pasta / "digitalizado.pdf",
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "banrisul_2026.txt"),
        {.forma = "digitalizada"});
    const p::PastaAberta aberta(pasta.caminho().string());
    for (const auto por_imagem : {std::chrono::milliseconds(10000), std::chrono::milliseconds(0)}) {
        SCOPED_TRACE(por_imagem.count());
        p::OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 1};
        opções.orçamento.folga = std::chrono::milliseconds(50);
        opções.orçamento.por_imagem = por_imagem;
        std::optional<p::Leitura> lida;
        p::ler_pdfs(aberta, {"digitalizado.pdf"}, opções,
                    [&](std::size_t, p::Leitura&& leitura) { lida = std::move(leitura); });
        ASSERT_TRUE(lida);
        if (por_imagem.count() > 0) {
            EXPECT_TRUE(lida->texto_imagens) << lida->motivo;
        } else {
            EXPECT_EQ(lida->motivo, p::motivo_tempo_esgotado);
        }
    }
}

}  // namespace
