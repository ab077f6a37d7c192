// The OCR in the reader: loaded only once a page is an image (a reader that
// has read only text PDFs has not loaded it), the page told to the run as it
// is read, and the text of the images handed apart from the PDF's own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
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
    for (const char* nome : {"texto.pdf", "modulos_antes.pdf", "modulos_depois.pdf"}) {
        t::ExtratosDeExemplo::copiar("layout1", pasta / nome);
    }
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

}  // namespace
