// The workbook's write when the system fails one call on it (fsync, close,
// rename, write), made to fail by tests/support/falha_chamadas_linux.cpp: the
// batch run reports the failure, prints no "planilha gerada" and leaves the
// earlier workbook and the folder exactly as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "processo/planilha/planilha.hpp"
#include "support/fixtura_pdf.hpp"

namespace {

namespace fs = std::filesystem;
namespace t = saldora::teste;
using saldora::processo::nome_planilha;

std::set<std::string> nomes(const fs::path& pasta) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(pasta)) {
        n.insert(e.path().filename().string());
    }
    return n;
}

// saldora-processar on `pasta`, with `chamada` failing on the workbook's
// files. The sanitizer build's runtime then follows the preloaded library.
t::ResultadoComando processar(const fs::path& pasta, const std::string& chamada) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return t::executar(
        {"/usr/bin/env", std::string("LD_PRELOAD=") + SALDORA_FALHA_CHAMADAS,
         "SALDORA_FALHA=" + chamada + ":" + nome_planilha,
         std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
         SALDORA_PROCESSAR, pasta.string()},
        true);
}

TEST(FalhaGravacao, ChamadaQueFalhaNaoTrocaAPlanilhaAnterior) {
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    const auto primeira = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()});
    ASSERT_EQ(primeira.codigo, 0) << primeira.saida;
    const std::string antes = t::ler_arquivo(pasta / nome_planilha);
    const std::set<std::string> entradas{"extrato.pdf", nome_planilha};
    ASSERT_EQ(nomes(pasta.caminho()), entradas);

    for (const std::string chamada : {"fsync", "close", "rename", "write"}) {
        SCOPED_TRACE(chamada);
        const t::ResultadoComando r = processar(pasta.caminho(), chamada);
        EXPECT_EQ(r.codigo, 1) << r.saida;
        EXPECT_NE(r.saida.find("planilha não gerada: 1 linha(s), 0 sem registro, 0 ignorado(s)\n"),
                  std::string::npos)
            << r.saida;
        EXPECT_EQ(r.saida.find("planilha gerada"), std::string::npos) << r.saida;
        EXPECT_NE(r.saida.find(std::strerror(EIO)), std::string::npos) << r.saida;
        EXPECT_TRUE(t::ler_arquivo(pasta / nome_planilha) == antes) << "a planilha anterior mudou";
        EXPECT_EQ(nomes(pasta.caminho()), entradas);
    }
}

}  // namespace
