// The reader pool on the reader with test hooks (saldora-leitor-teste), the
// PDFs handed in a chosen order: a reader holds the next PDF while it reads
// one, and neither the budget nor a fault of one reaches the other.
#include "processo/leitores/leitores.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "processo/leitores/processo_filho.hpp"
#include "processo/pdf/extracao_texto.hpp"
#include "support/fixtura_pdf.hpp"

namespace {

namespace fs = std::filesystem;
namespace t = saldora::teste;
namespace p = saldora::processo;
using namespace std::chrono_literals;

// Each of `nomes` is a copy of a sample statement in `pasta` ("layout2.pdf"
// of layout2, any other of layout1); the outcome of each: "texto" when its
// text is that of the file, or the reason it has none.
std::map<std::string, std::string> ler(const t::PastaTemporaria& pasta,
                                       const std::vector<std::string>& nomes,
                                       const p::OpçõesLeitores& opções) {
    std::vector<std::string> caminhos;
    for (const std::string& nome : nomes) {
        const std::string amostra = nome.starts_with("layout") ? nome.substr(0, 7) : "layout1";
        t::ExtratosDeExemplo::copiar(amostra, pasta / nome);
        caminhos.push_back((pasta / nome).string());
    }
    std::map<std::string, std::string> resultado;
    p::ler_pdfs(caminhos, opções, [&](std::size_t i, p::Leitura&& leitura) {
        std::string& r = resultado[nomes.at(i)];
        EXPECT_TRUE(r.empty()) << nomes[i] << " twice";
        if (leitura.texto) {
            const bool igual = leitura.texto->vista() == p::extração_texto(caminhos[i]);
            r = igual ? "texto" : "outro texto";
        } else {
            r = leitura.motivo;
        }
    });
    return resultado;
}

p::OpçõesLeitores um_leitor(std::chrono::milliseconds abertura) {
    p::OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 1};
    opções.orçamento.abertura = abertura;
    opções.orçamento.folga = 3s;
    return opções;
}

// The PDF queued behind one that takes 1.5 s is given its 1 s to open from
// the moment the reader starts on it, not from its request.
TEST(PoolLeitores, PrazoDoPdfNaFilaComecaQuandoOAnteriorAcaba) {
    t::PastaTemporaria pasta;
    const auto r = ler(pasta, {"demora_pagina.pdf", "layout2.pdf"}, um_leitor(1s));
    EXPECT_EQ(r, (std::map<std::string, std::string>{{"demora_pagina.pdf", "texto"},
                                                     {"layout2.pdf", "texto"}}));
}

// One reader for all: a crash, a hang and nonsense each cost their own PDF,
// and the PDF the failed reader held besides is read by its replacement.
TEST(PoolLeitores, PdfNaFilaDeUmLeitorQueFalhaPassaAoSeguinte) {
    t::PastaTemporaria pasta;
    const auto r = ler(pasta,
                       {"aborta.pdf", "layout2_a.pdf", "pendura_abrindo.pdf", "layout3_b.pdf",
                        "tagarela.pdf", "layout5_c.pdf"},
                       um_leitor(1s));
    EXPECT_EQ(r,
              (std::map<std::string, std::string>{{"aborta.pdf", p::motivo_leitor_falhou},
                                                  {"layout2_a.pdf", "texto"},
                                                  {"pendura_abrindo.pdf", p::motivo_tempo_esgotado},
                                                  {"layout3_b.pdf", "texto"},
                                                  {"tagarela.pdf", p::motivo_leitor_falhou},
                                                  {"layout5_c.pdf", "texto"}}));
}

// Two answers in one piece of a reader's output: the second is the next
// PDF's.
TEST(PoolLeitores, DuasRespostasNumSoPedacoSaoDeDoisPdfs) {
    t::PastaTemporaria pasta;
    const auto r = ler(pasta, {"par.pdf", "layout2.pdf"}, um_leitor(3s));
    EXPECT_EQ(r, (std::map<std::string, std::string>{{"par.pdf", "primeiro"},
                                                     {"layout2.pdf", "segundo"}}));
}

// Without a number given, one reader for every processor the run may use:
// each is handed a PDF before any gets a second.
TEST(PoolLeitores, UmLeitorPorProcessador) {
    t::PastaTemporaria pasta;
    const unsigned processadores = p::processadores_disponíveis();
    std::vector<std::string> nomes;
    for (unsigned i = 0; i <= processadores; ++i) {
        nomes.push_back("quem_le_" + std::to_string(i) + ".pdf");
    }
    const auto r = ler(pasta, nomes, {.executável = SALDORA_LEITOR_TESTE});
    std::set<std::string> leitores;
    for (const std::string& nome : nomes) {
        EXPECT_EQ(r.at(nome), "texto") << nome;
        leitores.insert(t::ler_arquivo(pasta / (nome + ".leitor")));
    }
    EXPECT_EQ(leitores.size(), processadores);
}

}  // namespace
