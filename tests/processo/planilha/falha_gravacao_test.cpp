// The workbook's write when the system fails one call on it (fsync, close,
// rename, write), made to fail by tests/support/falha_chamadas_linux.cpp: the
// batch run reports the failure, prints no "planilha gerada" and leaves the
// earlier workbook and the folder exactly as they were. And a run killed
// between any two steps of the replacement: the folder holds a complete
// workbook under its name, the earlier or the new one, every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// saldora-processar on `pasta`, killed (SIGKILL) right before or after its
// first call `momento` ("depois:linkat").
t::ResultadoComando processar_e_matar(const fs::path& pasta, const std::string& momento) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return t::executar(
        {"/usr/bin/env", std::string("LD_PRELOAD=") + SALDORA_FALHA_CHAMADAS,
         "SALDORA_MATAR=" + momento,
         std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
         SALDORA_PROCESSAR, pasta.string()},
        true);
}

// The data rows' column C of the workbook, as openpyxl reads it; "ilegível"
// when it cannot.
std::string contas(const fs::path& arquivo) {
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print('|'.join(str(ws.cell(r, 3).value) for r in range(6, ws.max_row + 1)))\n";
    const t::ResultadoComando r = t::executar({SALDORA_PYTHON, "-c", script, arquivo.string()});
    return r.codigo == 0 ? r.saida : "ilegível";
}

// How many data rows the workbook has; -1 when it cannot be read.
int linhas_de_dados(const fs::path& arquivo) {
    const std::string lidas = contas(arquivo);
    if (lidas == "ilegível") {
        return -1;
    }
    return lidas == "\n" ? 0 : static_cast<int>(std::count(lidas.begin(), lidas.end(), '|')) + 1;
}

// A run killed at each boundary of the replacement, over an earlier workbook
// the accountant edited (kept beside the new one) and over one nobody edited
// (simply replaced): the name always holds the earlier workbook or the new,
// complete, and the next run ends the work.
TEST(FalhaGravacao, ExecucaoMortaDeixaSempreUmaPlanilhaCompleta) {
    t::ExtratosDeExemplo::preparar({"layout1", "layout2"});
    struct Caso {
        const char* momento;
        bool editada;
    };
    for (const Caso caso : {Caso{"antes:linkat", true}, Caso{"depois:linkat", true},
                            Caso{"antes:renameat", true}, Caso{"depois:renameat", true},
                            Caso{"antes:renameat", false}, Caso{"depois:renameat", false}}) {
        SCOPED_TRACE(std::string(caso.momento) + (caso.editada ? ", editada" : ", não editada"));
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout1", pasta / "a.pdf");
        ASSERT_EQ(t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}).codigo, 0);
        if (caso.editada) {
            ASSERT_EQ(t::executar({SALDORA_PYTHON, EDITAR_PLANILHA,
                                   (pasta / nome_planilha).string(), "A6", "1.1.1", "1700000000"})
                          .codigo,
                      0);
        }
        const std::string anterior = t::ler_arquivo(pasta / nome_planilha);
        t::ExtratosDeExemplo::copiar("layout2", pasta / "b.pdf");

        const t::ResultadoComando morta = processar_e_matar(pasta.caminho(), caso.momento);
        EXPECT_EQ(morta.codigo, -1) << "não foi morta: " << morta.saida;
        ASSERT_TRUE(fs::exists(pasta / nome_planilha)) << "a pasta ficou sem a planilha";
        // The earlier one byte for byte, or the new one with both rows.
        if (t::ler_arquivo(pasta / nome_planilha) != anterior) {
            EXPECT_EQ(linhas_de_dados(pasta / nome_planilha), 2) << contas(pasta / nome_planilha);
        }

        const t::ResultadoComando seguinte =
            t::executar({SALDORA_PROCESSAR, pasta.caminho().string()});
        EXPECT_EQ(seguinte.codigo, 0) << seguinte.saida;
        EXPECT_EQ(linhas_de_dados(pasta / nome_planilha), 2);
    }
}

// Ages every entry of `pasta` whose name starts with `prefixo` by `segundos`.
void envelhecer(const fs::path& pasta, const std::string& prefixo, int segundos) {
    for (const auto& e : fs::directory_iterator(pasta)) {
        if (e.path().filename().string().starts_with(prefixo)) {
            const timespec vezes[2] = {{::time(nullptr) - segundos, 0},
                                       {::time(nullptr) - segundos, 0}};
            ::utimensat(AT_FDCWD, e.path().c_str(), vezes, AT_SYMLINK_NOFOLLOW);
        }
    }
}

// What a killed run left with no workbook beside it: a complete hidden
// workbook left for over a minute is put in place by the next run, which says
// so, even when that run then fails to write its own; an unfinished one is
// not, nor one just made (a run going on is about to rename it).
TEST(FalhaGravacao, ExecucaoSeguinteTerminaAQueFoiMorta) {
    t::ExtratosDeExemplo::preparar({"layout1"});
    const std::string aviso = saldora::processo::aviso_planilha_recuperada;
    struct Caso {
        bool completa;
        int idade;
        bool posta;
    };
    for (const Caso caso : {Caso{true, 120, true}, Caso{false, 120, false}, Caso{true, 0, false}}) {
        SCOPED_TRACE(std::string(caso.completa ? "completa" : "incompleta") + " de " +
                     std::to_string(caso.idade) + " s");
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout1", pasta / "a.pdf");
        if (caso.completa) {
            const t::ResultadoComando morta = processar_e_matar(pasta.caminho(), "antes:renameat");
            ASSERT_EQ(morta.codigo, -1) << morta.saida;
        } else {
            const fs::path privada = pasta / ".conciliação.xlsx.Ab3dE9";
            fs::create_directory(privada);
            fs::permissions(privada, fs::perms::owner_all);
            t::gravar_arquivo(privada / nome_planilha, "PK\x03\x04 cortada");
        }
        envelhecer(pasta.caminho(), ".conciliação.xlsx.", caso.idade);
        ASSERT_FALSE(fs::exists(pasta / nome_planilha));

        const t::ResultadoComando r = processar(pasta.caminho(), "fsync");
        EXPECT_EQ(r.codigo, 1) << r.saida;
        EXPECT_EQ(r.saida.find(aviso) != std::string::npos, caso.posta) << r.saida;
        EXPECT_EQ(fs::exists(pasta / nome_planilha), caso.posta);
        if (caso.posta) {
            EXPECT_EQ(linhas_de_dados(pasta / nome_planilha), 1);
        }
    }
}

}  // namespace
