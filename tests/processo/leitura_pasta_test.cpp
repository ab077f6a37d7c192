// The folder run on real folders of real PDFs: which names are processed,
// silent skipping of bad files, the boxes for a missing folder and for
// failures, the workbook read back with openpyxl, and the closing check.
#include "processo/leitura_pasta.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/mensagens.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "processo/leitores/processo_filho.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"
#include "processo/pdf/extracao_texto.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"
#include "processo/verifica_planilha.hpp"
#include "support/extrato_do_mes.hpp"
#include "support/fixtura_pdf.hpp"
#include "support/planilha_editada.hpp"

namespace {

namespace fs = std::filesystem;
namespace m = saldora::mensagens;
namespace t = saldora::teste;
using saldora::processo::InfExtraida;
using saldora::processo::ler_arquivos_pdf;
using saldora::processo::OpçõesLeitores;

const std::string planilha = "conciliação.xlsx";

// What the run told the observer, one line per listed PDF.
struct Observador : saldora::processo::ObservadorPasta {
    void registro(const std::string& nome, const InfExtraida& inf) override {
        eventos.push_back(nome + " registro");
        linhas.push_back(
            {inf.origem + inf.conta_referencia.value_or("?"), inf.saldo.value_or("?")});
    }
    void sem_registro(const std::string& nome) override { eventos.push_back(nome + " sem"); }
    void fora_da_regra(const std::string& nome, const std::string&) override {
        eventos.push_back(nome + " fora");
    }
    void ignorado(const std::string& nome, const std::string& motivo) override {
        eventos.push_back(nome + " ignorado");
        motivos.push_back(nome + ": " + motivo);
    }
    void progresso(std::size_t lidos, std::size_t total) override {
        andamento.push_back(saldora::processo::texto_progresso(lidos, total));
    }
    void gravando_planilha() override { andamento.push_back(saldora::processo::texto_gravando); }
    std::vector<std::string> eventos;
    std::vector<std::string> andamento;
    std::vector<std::vector<std::string>> linhas;
    std::vector<std::string> motivos;
};

// The one-at-a-time run in this very process, as the folder run read before
// it had reader processes: each listed PDF extracted and recognised in turn.
Observador um_de_cada_vez(const fs::path& pasta) {
    Observador obs;
    for (const auto& e : fs::directory_iterator(pasta)) {
        const std::string nome = e.path().filename().string();
        if (!nome.ends_with(".pdf")) {
            continue;
        }
        try {
            const auto r = saldora::processo::reconhecer_extrato(
                saldora::processo::extração_texto(e.path().string()));
            for (const InfExtraida& inf : r.registros) {
                obs.registro(nome, inf);
            }
            if (r.registros.empty()) {
                obs.sem_registro(nome);
            }
        } catch (const saldora::processo::FalhaReconhecimento& f) {
            obs.ignorado(nome, f.what());
        } catch (const std::exception& f) {
            obs.ignorado(nome, f.what());
        }
    }
    return obs;
}

// Columns C and E of the data rows (6 onwards) of the workbook, read by
// openpyxl; the sheet's title comes first.
std::vector<std::vector<std::string>> ler_planilha(const fs::path& arquivo) {
    const std::string script =
        "import sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.active\n"
        "print(ws.title)\n"
        "for r in range(6, ws.max_row + 1):\n"
        "    print('%s\\t%s' % (ws.cell(r, 3).value, ws.cell(r, 5).value))\n";
    const t::ResultadoComando r =
        t::executar({SALDORA_PYTHON, "-c", script, t::caminho_de_ferramenta(arquivo)});
    EXPECT_EQ(r.codigo, 0) << "openpyxl não leu " << arquivo;
    std::vector<std::vector<std::string>> linhas;
    std::istringstream saida(r.saida);
    std::string linha;
    std::getline(saida, linha);
    EXPECT_EQ(linha, "Conciliação");
    while (std::getline(saida, linha)) {
        const auto tab = linha.find('\t');
        linhas.push_back({linha.substr(0, tab), linha.substr(tab + 1)});
    }
    return linhas;
}

// Column C and E texts of each sample, from tests/data/extratos/esperado.tsv.
std::vector<std::string> esperado(const std::string& amostra) {
    std::ifstream tsv(fs::path(SALDORA_DADOS_TESTE) / "extratos" / "esperado.tsv");
    std::string linha;
    while (std::getline(tsv, linha)) {
        std::istringstream campos(linha);
        std::string arquivo, c, e;
        std::getline(campos, arquivo, '\t');
        std::getline(campos, c, '\t');
        std::getline(campos, e, '\t');
        if (arquivo == amostra + ".txt") {
            return {c, e};
        }
    }
    ADD_FAILURE() << "sem linha esperada para " << amostra;
    return {};
}

// A layout 6 statement of a fund other than the one the declaration lists.
std::string texto_outro_fundo() {
    std::string texto = t::texto_extrato("layout6");
    const std::string fundo = "FI RENDA FIXA CURTO PRAZO";
    texto.replace(texto.find(fundo), fundo.size(), "FI RENDA FIXA LONGO PRAZO");
    return texto;
}

// The year the workbook's title names: the one before the clock's.
int ano_declaração() {
    const std::time_t agora = std::time(nullptr);
    return std::localtime(&agora)->tm_year + 1900 - 1;
}

const char* const amostras[] = {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"};

// The six sample statements give six rows, in the order the folder listing
// yields their names, in the observer and in the workbook alike.
TEST(LeituraPasta, SeisExtratosGeramUmaLinhaCadaNaOrdemDaListagem) {
    t::ExtratosDeExemplo::preparar(
        {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"});
    t::PastaTemporaria pasta;
    for (const char* a : amostras) {
        t::ExtratosDeExemplo::copiar(a, pasta / (std::string("extrato_") + a + ".pdf"));
    }
    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    EXPECT_TRUE(caixas.mensagens().empty());

    std::vector<std::string> ordem;
    std::vector<std::vector<std::string>> linhas_esperadas;
    for (const auto& e : fs::directory_iterator(pasta.caminho())) {
        const std::string nome = e.path().filename().string();
        if (nome.starts_with("extrato_")) {
            ordem.push_back(nome + " registro");
            linhas_esperadas.push_back(esperado(nome.substr(8, 7)));
        }
    }
    EXPECT_EQ(obs.eventos, ordem);
    EXPECT_EQ(obs.linhas, linhas_esperadas);
    EXPECT_EQ(ler_planilha(pasta / planilha), linhas_esperadas);
    std::vector<std::string> andamento;
    for (int i = 0; i <= 6; ++i) {
        andamento.push_back("Lendo " + std::to_string(i) + " de 6 arquivos...");
    }
    andamento.emplace_back("Gravando a planilha...");
    EXPECT_EQ(obs.andamento, andamento);
}

// Only names ending in ".pdf" by the system's rule, and only the folder
// itself: a sub-folder named like a PDF reaches extraction and is skipped
// there. On Linux the suffix is compared as written, and files whose names
// end in ".pdf" in other letters are not read, but named; on Windows, whose
// names ignore case, they are statements like any other.
TEST(LeituraPasta, SoNomesTerminadosEmPdfDaPropriaPasta) {
    t::PastaTemporaria pasta;
    // Four statements of four accounts, so that none repeats another.
    const std::pair<const char*, const char*> pdfs[] = {
        {"A.PDF", "layout1"}, {"b.Pdf", "layout2"}, {"c.pdF", "layout3"}, {".pdf", "layout4"}};
    for (const auto& [nome, amostra] : pdfs) {
        t::ExtratosDeExemplo::copiar(amostra, pasta / nome);
    }
    for (const char* nome : {"x.pdf.bak", "ypdf", "z.pdfx"}) {
        t::ExtratosDeExemplo::copiar("layout1", pasta / nome);
    }
    fs::create_directory(pasta / "sub.pdf");
    fs::create_directory(pasta / "SUB.PDF");
    fs::create_directory(pasta / "sub");
    t::ExtratosDeExemplo::copiar("layout1", pasta / "sub" / "dentro.pdf");
    t::ExtratosDeExemplo::copiar("layout1", pasta / "sub.pdf" / "dentro.pdf");

    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    EXPECT_TRUE(caixas.mensagens().empty());
    std::sort(obs.eventos.begin(), obs.eventos.end());
    // Windows' names ignore case: "SUB.PDF" is the folder "sub.pdf" itself.
    const std::vector<std::string> esperados =
        t::no_windows
            ? std::vector<std::string>{".pdf registro", "A.PDF registro", "b.Pdf registro",
                                       "c.pdF registro", "sub.pdf ignorado"}
            : std::vector<std::string>{".pdf registro", "A.PDF fora", "b.Pdf fora", "c.pdF fora",
                                       "sub.pdf ignorado"};
    EXPECT_EQ(obs.eventos, esperados);
    EXPECT_EQ(ler_planilha(pasta / planilha).size(), t::no_windows ? 4u : 1u);
}

// Damaged, locked, unrecognised and other-fund PDFs take no row and show no
// box; the good statements around them are written as usual.
TEST(LeituraPasta, PdfsRuinsSaoPuladosEmSilencio) {
    t::PastaTemporaria pasta;
    t::gerar_pdfs({{pasta / "2_outro_fundo.pdf", texto_outro_fundo()},
                   {pasta / "3_desconhecido.pdf", "Extrato de outro banco\nSaldo 1,00\n"}});
    t::gerar_pdfs({{pasta / "4_senha.pdf", t::texto_extrato("layout3")}},
                  {.senha_usuario = "segredo", .senha_dono = ""});
    t::gravar_arquivo(pasta / "5_danificado.pdf", "%PDF-1.4\n1 0 obj <<");
    t::ExtratosDeExemplo::copiar("layout2", pasta / "1_bom.pdf");
    t::ExtratosDeExemplo::copiar("layout4", pasta / "6_bom.pdf");

    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    EXPECT_TRUE(caixas.mensagens().empty());
    std::sort(obs.eventos.begin(), obs.eventos.end());
    EXPECT_EQ(obs.eventos,
              (std::vector<std::string>{"1_bom.pdf registro", "2_outro_fundo.pdf sem",
                                        "3_desconhecido.pdf ignorado", "4_senha.pdf ignorado",
                                        "5_danificado.pdf ignorado", "6_bom.pdf registro"}));
    auto linhas = ler_planilha(pasta / planilha);
    std::sort(linhas.begin(), linhas.end());
    auto bons = std::vector<std::vector<std::string>>{esperado("layout2"), esperado("layout4")};
    std::sort(bons.begin(), bons.end());
    EXPECT_EQ(linhas, bons);

    // The window runs without an observer: same result, still no box.
    fs::remove(pasta / planilha);
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string()));
    EXPECT_TRUE(caixas.mensagens().empty());
    EXPECT_EQ(ler_planilha(pasta / planilha).size(), 2u);
}

// A link planted in a shared folder, naming someone's private statement, is
// not followed: it is left out with its reason and nothing of that statement
// reaches the workbook. Links to a statement of the folder itself and
// dangling ones are left out alike.
TEST(LeituraPasta, LinksSimbolicosNaoSaoSeguidos) {
    t::PastaTemporaria privada;
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout3", privada / "extrato.pdf");
    t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
    std::error_code erro;
    fs::create_symlink(privada / "extrato.pdf", pasta / "zz.pdf", erro);
    if (erro) {
        GTEST_SKIP() << "este sistema não cria links simbólicos: " << erro.message();
    }
    fs::create_symlink("bom.pdf", pasta / "aa.pdf");
    fs::create_symlink(privada / "nenhum.pdf", pasta / "quebrado.pdf");

    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    EXPECT_TRUE(caixas.mensagens().empty());
    std::sort(obs.motivos.begin(), obs.motivos.end());
    const std::string motivo = ": é um link; copie o arquivo para a pasta";
    EXPECT_EQ(obs.motivos, (std::vector<std::string>{"aa.pdf" + motivo, "quebrado.pdf" + motivo,
                                                     "zz.pdf" + motivo}));
    EXPECT_EQ(ler_planilha(pasta / planilha),
              (std::vector<std::vector<std::string>>{esperado("layout2")}));
}

// The chosen folder swapped for a link to someone's private folder while the
// readers work, and (or not) swapped back before the workbook is written: the
// run reads and writes the folder it opened, never the private one. The swap
// happens as the first PDF's result arrives, before the next is handed out.
// Windows refuses to rename a folder the run holds open: there the attempt
// must fail.
struct Troca : Observador {
    fs::path pasta, guardada, privada;
    bool voltar = true;
    bool recusada = false;
    std::size_t vistos = 0;
    std::size_t total = 0;
    void registro(const std::string& nome, const InfExtraida& inf) override {
        Observador::registro(nome, inf);
        passo();
    }
    void ignorado(const std::string& nome, const std::string& motivo) override {
        Observador::ignorado(nome, motivo);
        passo();
    }
    // The copies of one statement after the first give no row of their own.
    void repetido(const std::string& nome, const InfExtraida& inf,
                  const std::string& primeiro) override {
        Observador::repetido(nome, inf, primeiro);
        passo();
    }
    void passo() {
        ++vistos;
        if (vistos == 1) {
            std::error_code erro;
            fs::rename(pasta, guardada, erro);
            recusada = static_cast<bool>(erro);
            if (recusada) {
                return;
            }
            fs::create_directory_symlink(privada, pasta);
        }
        if (vistos == total && voltar && !recusada) {
            fs::remove(pasta);
            fs::rename(guardada, pasta);
        }
    }
};

// Plays the attack on `raiz` (the run's user is the victim); returns what
// went wrong, empty when nothing did.
std::string trocar_pasta_durante_a_leitura(const fs::path& raiz, bool voltar) {
    Troca troca;
    troca.pasta = raiz / "compartilhada";
    troca.guardada = raiz / "compartilhada.real";
    troca.privada = raiz / "privada";
    troca.voltar = voltar;
    troca.total = 4;
    const OpçõesLeitores um_leitor{.quantidade = 1};
    const m::Gravador caixas;
    if (!ler_arquivos_pdf(troca.pasta.string(), &troca, um_leitor)) {
        return "a execução não gerou a planilha";
    }
    std::string erros;
    if (troca.recusada != t::no_windows) {
        erros += troca.recusada ? "a pasta não pôde ser renomeada\n"
                                : "o Windows deixou renomear a pasta aberta\n";
    }
    const std::vector<std::string> da_pasta = esperado("layout2");
    for (const auto& linha : troca.linhas) {
        if (linha != da_pasta) {
            erros += "linha de fora da pasta: " + linha[0] + "\n";
        }
    }
    // The four copies of one statement give one row.
    if (troca.linhas.size() != 1) {
        erros += "linhas: " + std::to_string(troca.linhas.size()) + "\n";
    }
    if (fs::exists(troca.privada / saldora::caminho_utf8(planilha))) {
        erros += "planilha gravada na pasta privada\n";
    }
    const fs::path real = voltar || troca.recusada ? troca.pasta : troca.guardada;
    const fs::path escrita = real / saldora::caminho_utf8(planilha);
    if (!fs::exists(escrita) ||
        ler_planilha(escrita) != std::vector<std::vector<std::string>>(1, da_pasta)) {
        erros += "a planilha da pasta não tem as suas linhas\n";
    }
    return erros;
}

[[noreturn]] void trocar_sem_privilegios(const fs::path& raiz, bool voltar) {
    if (!t::continuar_sem_privilegios(raiz)) {
        std::fputs("não foi possível passar ao usuário nobody", stderr);
        std::_Exit(2);
    }
    const std::string erros = trocar_pasta_durante_a_leitura(raiz, voltar);
    std::fputs(erros.c_str(), stderr);
    std::_Exit(erros.empty() ? 0 : 1);
}

TEST(LeituraPasta, PastaTrocadaDuranteALeituraNaoLevaAOutraPasta) {
    t::ExtratosDeExemplo::preparar({"layout2", "layout3"});
    const std::vector<bool> usuarios =
        t::no_windows ? std::vector<bool>{false} : std::vector<bool>{false, true};
    for (const bool sem_privilegios : usuarios) {
        for (const bool voltar : {true, false}) {
            SCOPED_TRACE(std::string(sem_privilegios ? "nobody" : "este usuário") +
                         (voltar ? ", trocada de volta" : ", deixada trocada"));
            t::PastaTemporaria raiz;
            fs::create_directory(raiz / "compartilhada");
            fs::create_directory(raiz / "privada");
            for (int i = 0; i < 4; ++i) {
                const std::string nome = "extrato" + std::to_string(i) + ".pdf";
                t::ExtratosDeExemplo::copiar("layout2", raiz / "compartilhada" / nome);
                t::ExtratosDeExemplo::copiar("layout3", raiz / "privada" / nome);
            }
            fs::permissions(raiz / "privada", fs::perms::owner_all);
            if (sem_privilegios) {
                EXPECT_EXIT(trocar_sem_privilegios(raiz.caminho(), voltar),
                            ::testing::ExitedWithCode(0), "^$");
            } else {
                EXPECT_EQ(trocar_pasta_durante_a_leitura(raiz.caminho(), voltar), "");
            }
        }
    }
}

// A stop requested as the workbook step begins, before the earlier workbook
// (here one of 65,535 parts, which the bounded reading refuses at once) is
// read and kept, ends the run there: nothing written, nothing renamed, the
// run reported stopped.
TEST(LeituraPasta, ParadaDuranteALeituraDaPlanilhaAnteriorTerminaAExecucao) {
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
    ASSERT_EQ(t::executar({SALDORA_PYTHON, PLANILHA_PESADA,
                           t::caminho_de_ferramenta(pasta / planilha), "65535"})
                  .codigo,
              0);
    const std::string anterior = t::ler_arquivo(pasta / planilha);
    struct PararDepois : Observador {
        std::stop_source parada;
        void gravando_planilha() override { parada.request_stop(); }
    } obs;
    const OpçõesLeitores opções{.parada = obs.parada.get_token()};
    const m::Gravador caixas;
    EXPECT_EQ(saldora::processo::executar_pasta(pasta.caminho().string(), &obs, opções),
              saldora::processo::DesfechoPasta::interrompida);
    EXPECT_TRUE(caixas.mensagens().empty());
    std::vector<std::string> entradas;
    for (const auto& e : fs::directory_iterator(pasta.caminho())) {
        entradas.push_back(e.path().filename().string());
    }
    std::sort(entradas.begin(), entradas.end());
    EXPECT_EQ(entradas, (std::vector<std::string>{"bom.pdf", planilha}));
    EXPECT_TRUE(t::ler_arquivo(pasta / planilha) == anterior);
}

// The reader reads only the file the run opened and handed over: a request
// that names a readable statement but carries no open file gets no answer,
// and the reader ends.
TEST(LeituraPasta, LeitorNaoAbrePdfPeloNome) {
    if (t::no_windows) {
        GTEST_SKIP() << "no Windows o leitor abre o caminho, com a pasta presa pela execução";
    }
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    saldora::processo::ProcessoFilho leitor(
        saldora::processo::executável_vizinho("saldora-leitor"));
    ASSERT_TRUE(
        leitor.escrever(saldora::processo::leitor::pedido((pasta / "extrato.pdf").string())));
    // An answer would come first; a refusal is the end of the output.
    char bloco[4096];
    const std::string resposta(bloco, leitor.ler(bloco, sizeof bloco));
    EXPECT_EQ(resposta, "");
}

TEST(LeituraPasta, PastaSemPdfGeraPlanilhaSemLinhas) {
    t::PastaTemporaria pasta;
    t::gravar_arquivo(pasta / "leia-me.txt", "nada");
    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    EXPECT_TRUE(caixas.mensagens().empty());
    EXPECT_TRUE(obs.eventos.empty());
    EXPECT_TRUE(ler_planilha(pasta / planilha).empty());
}

// A workbook left by an earlier run is not listed as a statement and is
// replaced by the new one.
TEST(LeituraPasta, PlanilhaAnteriorESubstituida) {
    t::PastaTemporaria pasta;
    t::gravar_arquivo(pasta / planilha, "planilha antiga, não é XLSX");
    t::ExtratosDeExemplo::copiar("layout5", pasta / "banrisul.pdf");
    m::Gravador caixas;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string()));
    EXPECT_TRUE(caixas.mensagens().empty());
    EXPECT_EQ(ler_planilha(pasta / planilha),
              (std::vector<std::vector<std::string>>{esperado("layout5")}));
}

TEST(LeituraPasta, PastaInexistenteMostraInformacaoENaoCriaNada) {
    t::PastaTemporaria pai;
    const fs::path ausente = pai / "não existe";
    m::Gravador caixas;
    EXPECT_FALSE(ler_arquivos_pdf(ausente.string()));
    EXPECT_EQ(caixas.mensagens(),
              (std::vector<m::Mensagem>{{m::Tipo::informacao, "Aviso do sistema",
                                         "O diretório especificado não existe."}}));
    EXPECT_FALSE(fs::exists(ausente));
    EXPECT_TRUE(fs::is_empty(pai.caminho()));
}

// A failure outside the per-file steps ends the run with one error box:
// "Erro encontrado:" and, on the second line, the system's description.
void espera_caixa_de_erro(const m::Gravador& caixas) {
    ASSERT_EQ(caixas.mensagens().size(), 1u);
    const m::Mensagem& msg = caixas.mensagens()[0];
    EXPECT_EQ(msg.tipo, m::Tipo::erro);
    EXPECT_EQ(msg.titulo, "Aviso do sistema");
    const std::string prefixo = "Erro encontrado:\n";
    EXPECT_EQ(msg.texto.substr(0, prefixo.size()), prefixo);
    EXPECT_GT(msg.texto.size(), prefixo.size()) << "sem a descrição da falha";
}

TEST(LeituraPasta, CaminhoDeArquivoMostraErro) {
    t::PastaTemporaria pasta;
    const fs::path arquivo = pasta / "extrato.pdf";
    t::ExtratosDeExemplo::copiar("layout1", arquivo);
    m::Gravador caixas;
    EXPECT_FALSE(ler_arquivos_pdf(arquivo.string()));
    espera_caixa_de_erro(caixas);
    EXPECT_FALSE(fs::exists(pasta / planilha));
}

// The workbook cannot be written: a folder sits where the file would go.
// The box reports it, and the run is false although an entry of that name
// exists.
TEST(LeituraPasta, PlanilhaQueNaoPodeSerGravadaMostraErro) {
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    fs::create_directory(pasta / planilha);
    m::Gravador caixas;
    EXPECT_FALSE(ler_arquivos_pdf(pasta.caminho().string()));
    espera_caixa_de_erro(caixas);
    EXPECT_TRUE(fs::is_directory(pasta / planilha));
}

// Lists the names in `pasta`, sorted.
std::vector<std::string> nomes_na_pasta(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta)) {
        nomes.push_back(saldora::texto_utf8(e.path().filename()));
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// A workbook that another program holds open as a spreadsheet program does
// (reading and writing, others may only read): the run and the batch
// command say so with its full name and what to do, and leave the folder as
// it was, also when the workbook had been changed and would be kept beside
// the new one. Once the program lets go, the next run writes it.
TEST(LeituraPasta, PlanilhaAbertaEmOutroProgramaDizOQueFazerENaoDeixaNada) {
    if (!t::no_windows) {
        GTEST_SKIP() << "o Linux não impede a troca de um arquivo aberto por outro programa";
    }
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    {
        m::Gravador caixas;
        ASSERT_TRUE(ler_arquivos_pdf(pasta.caminho().string()));
    }
    const auto edicao =
        t::editar_planilha(pasta / planilha, "1.1.1", t::instante_local(2026, 12, 18, 14, 30));
    ASSERT_EQ(edicao.codigo, 0) << edicao.saida;
    const std::string anterior = t::ler_arquivo(pasta / planilha);

    saldora::processo::ProcessoFilho segurar(
        saldora::processo::executável_vizinho("segurar_planilha"));
    ASSERT_TRUE(segurar.escrever(saldora::texto_utf8(pasta / planilha) + "\n"));
    char bloco[64];
    ASSERT_EQ(std::string(bloco, segurar.ler(bloco, sizeof bloco)), "pronto\n");

    const std::string aberta = "Erro encontrado:\nA planilha " +
                               saldora::texto_utf8(pasta / planilha) +
                               " está aberta em outro programa (por exemplo o Excel). Feche-a e "
                               "clique em Executar de novo.";
    {
        m::Gravador caixas;
        EXPECT_FALSE(ler_arquivos_pdf(pasta.caminho().string()));
        EXPECT_EQ(caixas.mensagens(),
                  (std::vector<m::Mensagem>{{m::Tipo::erro, "Aviso do sistema", aberta}}));
    }
    EXPECT_EQ(nomes_na_pasta(pasta.caminho()),
              (std::vector<std::string>{"conciliação.xlsx", "extrato.pdf"}));
    const auto r = t::executar({SALDORA_PROCESSAR, saldora::texto_utf8(pasta.caminho())}, true);
    EXPECT_EQ(r.codigo, 1) << r.saida;
    EXPECT_NE(r.saida.find("[erro] Aviso do sistema: " + aberta + "\n"), std::string::npos)
        << r.saida;
    EXPECT_EQ(nomes_na_pasta(pasta.caminho()),
              (std::vector<std::string>{"conciliação.xlsx", "extrato.pdf"}));
    EXPECT_TRUE(t::ler_arquivo(pasta / planilha) == anterior);

    segurar.matar();
    char resto[64];
    while (segurar.ler(resto, sizeof resto) > 0) {
    }
    m::Gravador caixas;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string()));
    EXPECT_TRUE(caixas.mensagens().empty());
    EXPECT_EQ(nomes_na_pasta(pasta.caminho()).size(), 3u);
}

// Runs in a death-test child, as a user whom the folder's permissions bind
// (root drops to "nobody"), with the reader program `leitor`: the run's boxes
// on stderr; exits 0 when the run reported no workbook.
[[noreturn]] void ler_sem_privilegios(const fs::path& pasta, const fs::path& leitor) {
    if (!t::continuar_sem_privilegios(pasta)) {
        std::fputs("não foi possível passar ao usuário nobody", stderr);
        std::_Exit(2);
    }
    const m::Gravador caixas;
    const bool gerada = ler_arquivos_pdf(pasta.string(), nullptr, {.executável = leitor});
    for (const m::Mensagem& msg : caixas.mensagens()) {
        std::fprintf(stderr, "[%s] %s: %s\n", std::string(m::nome_tipo(msg.tipo)).c_str(),
                     msg.titulo.c_str(), msg.texto.c_str());
    }
    std::_Exit(gerada ? 1 : 0);
}

// The unprivileged user runs a copy of the reader, which it reaches wherever
// the build tree is (tests/scripts/pasta_fechada_test.sh runs this test from
// a folder of mode 0700).
TEST(LeituraPasta, PastaSomenteLeituraMostraErro) {
    if (t::no_windows) {
        GTEST_SKIP() << "o Windows ignora o atributo somente leitura das pastas";
    }
    // The reader beside this program, as the run would start it.
    const t::CopiasAlcancaveis programas(
        {fs::read_symlink("/proc/self/exe").parent_path() / "saldora-leitor"});
    t::PastaTemporaria pasta;
    for (const std::string& motivo :
         {programas.motivo(), t::inalcancavel_para_outros(pasta.caminho())}) {
        if (!motivo.empty()) {
            GTEST_SKIP() << motivo;
        }
    }
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    fs::permissions(pasta.caminho(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EXIT(ler_sem_privilegios(pasta.caminho(), programas / "saldora-leitor"),
                ::testing::ExitedWithCode(0),
                std::string("^\\[erro\\] Aviso do sistema: Erro encontrado:\n") +
                    std::strerror(EACCES) + "\n$");
    EXPECT_FALSE(fs::exists(pasta / planilha));
}

// The closing check compares names exactly: case and Unicode composition
// count, and a folder that is gone holds no workbook.
TEST(LeituraPasta, VerificacaoFinalComparaONomeExato) {
    using saldora::processo::verifica_arquivo_csv;
    t::PastaTemporaria pasta;
    std::vector<std::string> outros{"conciliac\u0327a\u0303o.xlsx", "conciliacao.xlsx",
                                    "conciliação.xlsx.bak"};
    if (!t::no_windows) {  // Windows' names ignore case: these would be the workbook itself
        outros.insert(outros.end(), {"CONCILIAÇÃO.XLSX", "Conciliação.xlsx"});
    }
    for (const std::string& outro : outros) {
        t::gravar_arquivo(pasta / outro, "");
    }
    EXPECT_FALSE(verifica_arquivo_csv(pasta.caminho(), planilha));
    t::gravar_arquivo(pasta / planilha, "");
    EXPECT_TRUE(verifica_arquivo_csv(pasta.caminho(), planilha));
    EXPECT_FALSE(verifica_arquivo_csv(pasta / "removida", planilha));
}

// The sample's statement of the same month of another year: the same
// account and balance, another statement.
std::string de_outro_ano(const std::string& amostra, const std::string& ano) {
    std::string texto = t::texto_extrato(amostra);
    for (std::size_t p = texto.find("2025"); p != std::string::npos; p = texto.find("2025", p)) {
        texto.replace(p, 4, ano);
    }
    return texto;
}

// A folder of every kind of file: the six layouts and a statement of another
// year of each, another fund, text of no bank, a locked PDF, an
// owner-password one, damaged and empty files, a text file named ".pdf" and
// a sub-folder named like a PDF.
void montar_pasta_mista(const t::PastaTemporaria& pasta) {
    t::ExtratosDeExemplo::preparar(
        {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"});
    std::vector<std::pair<fs::path, std::string>> pdfs;
    for (const char* a : amostras) {
        t::ExtratosDeExemplo::copiar(a, pasta / (std::string(a) + ".pdf"));
        pdfs.emplace_back(pasta / (std::string("copia_") + a + ".pdf"), de_outro_ano(a, "2024"));
    }
    pdfs.emplace_back(pasta / "outro_fundo.pdf", texto_outro_fundo());
    pdfs.emplace_back(pasta / "desconhecido.pdf", "Extrato de outro banco\nSaldo 1,00\n");
    t::gerar_pdfs(pdfs);
    t::gerar_pdfs({{pasta / "senha.pdf", t::texto_extrato("layout3")}},
                  {.senha_usuario = "segredo", .senha_dono = ""});
    t::gerar_pdfs({{pasta / "dono.pdf", de_outro_ano("layout5", "2023")}},
                  {.senha_usuario = "", .senha_dono = "dono"});
    t::gravar_arquivo(pasta / "danificado.pdf", "%PDF-1.4\n1 0 obj <<");
    t::gravar_arquivo(pasta / "vazio.pdf", "");
    t::gravar_arquivo(pasta / "texto.pdf", "não é PDF");
    fs::create_directory(pasta / "sub.pdf");
    t::gravar_arquivo(pasta / "leia-me.txt", "nada");
}

// Whatever the number of readers, the observer hears the same lines in the
// same order, and the workbook has the same rows, as one PDF at a time in
// this process.
TEST(LeituraPasta, LeitoresEmParaleloDaoOMesmoQueUmDeCadaVez) {
    t::PastaTemporaria pasta;
    montar_pasta_mista(pasta);
    const Observador referencia = um_de_cada_vez(pasta.caminho());
    ASSERT_EQ(referencia.linhas.size(), 13u);
    ASSERT_EQ(referencia.motivos.size(), 6u);
    for (const unsigned k : {1u, 2u, 8u}) {
        SCOPED_TRACE("K = " + std::to_string(k));
        m::Gravador caixas;
        Observador obs;
        EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs, {.quantidade = k}));
        EXPECT_TRUE(caixas.mensagens().empty());
        EXPECT_EQ(obs.eventos, referencia.eventos);
        EXPECT_EQ(obs.linhas, referencia.linhas);
        EXPECT_EQ(obs.motivos, referencia.motivos);
        EXPECT_EQ(ler_planilha(pasta / planilha), referencia.linhas);
    }
}

// Readers that hang before opening or after a page, that crash, that send
// nonsense or that run into their memory limit are replaced; their PDFs are left out with the
// reason, and every other PDF is read and written. Two readers for four faulty files: each
// replacement reads on.
TEST(LeituraPasta, LeitorQuePenduraOuFalhaDeixaSoOSeuPdfDeFora) {
    t::PastaTemporaria pasta;
    std::map<std::string, std::string> motivo_de = {
        {"pendura_abrindo.pdf", "tempo de leitura esgotado"},
        {"pendura_pagina.pdf", "tempo de leitura esgotado"},
        {"aborta.pdf", "o leitor de PDF falhou"},
        {"tagarela.pdf", "o leitor de PDF falhou"}};
    // Sanitizer builds run the reader without its memory limit.
    if (SALDORA_LIMITE_MEMORIA_LEITOR > 0) {
        motivo_de["memoria.pdf"] = "o leitor de PDF falhou";
    }
    for (const auto& [nome, motivo] : motivo_de) {
        t::ExtratosDeExemplo::copiar("layout1", pasta / nome);
    }
    for (const char* a : amostras) {
        t::ExtratosDeExemplo::copiar(a, pasta / (std::string(a) + ".pdf"));
    }
    Observador esperado_obs;
    for (const auto& e : fs::directory_iterator(pasta.caminho())) {
        const std::string nome = e.path().filename().string();
        if (motivo_de.count(nome)) {
            esperado_obs.ignorado(nome, motivo_de.at(nome));
        } else {
            esperado_obs.eventos.push_back(nome + " registro");
            esperado_obs.linhas.push_back(esperado(nome.substr(0, 7)));
        }
    }

    // The shipped budget: the hooks hang for ever, and it leaves good files
    // room even under the sanitizers on a busy machine.
    const OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 2};
    m::Gravador caixas;
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs, opções));
    EXPECT_TRUE(caixas.mensagens().empty());
    EXPECT_EQ(obs.eventos, esperado_obs.eventos);
    // Wine does not always hold a job to its memory limit: there the
    // allocating reader may run into its time instead, and is left out all
    // the same.
    if (t::no_windows) {
        std::replace(obs.motivos.begin(), obs.motivos.end(),
                     std::string("memoria.pdf: tempo de leitura esgotado"),
                     std::string("memoria.pdf: o leitor de PDF falhou"));
    }
    EXPECT_EQ(obs.motivos, esperado_obs.motivos);
    EXPECT_EQ(ler_planilha(pasta / planilha), esperado_obs.linhas);
}

// Readers that would hold the run for ever or fill its memory: pages reported
// all at once earn no time to hang on (a 400 KB file allows 100,000 pages),
// 4,294,967,295 pages announced for a small file and text without end are
// refused, and a reader whose own child keeps its output open is replaced
// all the same. Each leaves only its PDF out; the good one is read.
TEST(LeituraPasta, LeitorQueAbusaDoOrcamentoOuDoTextoFicaDeFora) {
    t::PastaTemporaria pasta;
    const std::map<std::string, std::string> motivo_de = {
        {"banca.pdf", "tempo de leitura esgotado"},
        {"inunda_paginas.pdf", "o leitor de PDF falhou"},
        {"inunda_texto.pdf", "texto grande demais para um extrato"},
        {"neto.pdf", "tempo de leitura esgotado"}};
    for (const auto& [nome, motivo] : motivo_de) {
        t::ExtratosDeExemplo::copiar("layout1", pasta / nome);
    }
    t::gravar_arquivo(pasta / "banca.pdf", std::string(400 * 1024, ' '));
    t::ExtratosDeExemplo::copiar("layout2", pasta / "layout2.pdf");

    const OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 2};
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs, opções));
    if (fs::exists(pasta / "neto.pdf.pid")) {
        const int pid = std::stoi(t::ler_arquivo(pasta / "neto.pdf.pid"));
        t::encerrar_processo(pid);
    }
    std::vector<std::string> motivos;
    for (const auto& e : fs::directory_iterator(pasta.caminho())) {
        const std::string nome = e.path().filename().string();
        if (motivo_de.count(nome)) {
            motivos.push_back(nome + ": " + motivo_de.at(nome));
        }
    }
    std::sort(motivos.begin(), motivos.end());
    std::sort(obs.motivos.begin(), obs.motivos.end());
    EXPECT_EQ(obs.motivos, motivos);
    EXPECT_EQ(ler_planilha(pasta / planilha),
              std::vector<std::vector<std::string>>{esperado("layout2")});
}

// Pages that each take longer than their share use up the spare time, however
// the reader's reports fall: a reader reporting them as it goes is stopped
// once the spare is gone (about 15 pages here), not let run to the end of its
// 100 pages, and the next PDF is read.
TEST(LeituraPasta, PaginasLentasEsgotamAFolgaDoPdf) {
    t::PastaTemporaria pasta;
    std::string páginas;
    for (int i = 0; i < 100; ++i) {
        páginas += "página\f";
    }
    t::gerar_pdfs({{pasta / "lento.pdf", páginas}});
    t::ExtratosDeExemplo::copiar("layout2", pasta / "layout2.pdf");

    OpçõesLeitores opções{.executável = SALDORA_LEITOR_TESTE, .quantidade = 1};
    opções.orçamento.folga = std::chrono::milliseconds(300);
    opções.orçamento.por_página = std::chrono::milliseconds(20);
    Observador obs;
    EXPECT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs, opções));
    EXPECT_EQ(obs.motivos, std::vector<std::string>{"lento.pdf: tempo de leitura esgotado"});
    EXPECT_EQ(ler_planilha(pasta / planilha),
              std::vector<std::vector<std::string>>{esperado("layout2")});
}

// Without its reader program the run cannot read anything: the error box,
// and no workbook.
TEST(LeituraPasta, LeitorAusenteMostraErro) {
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "extrato.pdf");
    m::Gravador caixas;
    EXPECT_FALSE(ler_arquivos_pdf(pasta.caminho().string(), nullptr,
                                  {.executável = pasta / "saldora-leitor-ausente"}));
    espera_caixa_de_erro(caixas);
    EXPECT_FALSE(fs::exists(pasta / planilha));
}

// The batch command: one line per listed PDF, the outcome, and its exit
// status; boxes go to stderr. The folder's name has accents and a space.
TEST(SaldoraProcessar, RelataCadaPdfESaiConformeAPlanilha) {
    t::PastaTemporaria raiz;
    const fs::path pasta = raiz / "extratos de março";
    fs::create_directory(pasta);
    t::ExtratosDeExemplo::copiar("layout1", pasta / "cef.pdf");
    t::gravar_arquivo(pasta / "ruim.pdf", "não é PDF");
    const std::string comando = SALDORA_PROCESSAR;

    const auto r = t::executar({comando, saldora::texto_utf8(pasta)}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    const auto e = esperado("layout1");
    EXPECT_NE(r.saida.find("cef.pdf\t" + e[0] + "\t" + e[1] + "\n"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("ruim.pdf\tignorado: arquivo danificado ou não é um PDF\n"),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("planilha gerada: 1 linha(s), 0 sem registro, 1 ignorado(s)\n"),
              std::string::npos)
        << r.saida;

    EXPECT_TRUE(fs::exists(pasta / saldora::caminho_utf8(planilha)));
    const auto ausente = t::executar({comando, saldora::texto_utf8(pasta / "x")}, true);
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_NE(
        ausente.saida.find("[informacao] Aviso do sistema: O diretório especificado não existe.\n"),
        std::string::npos)
        << ausente.saida;

    EXPECT_EQ(t::executar({comando}).codigo, 2);
    EXPECT_EQ(t::executar({comando, "a", "b"}).codigo, 2);
}

// A scan and a text in a font without a map to characters are told apart
// from a print of no known bank, in the observer the window's details use
// and in the batch command alike; a readable PDF of no layout keeps the
// reason of recognition.
TEST(SaldoraProcessar, ImagemEFonteSemMapaTemMotivosProprios) {
    t::PastaTemporaria pasta;
    t::gerar_pdf(pasta / "digitalizado.pdf",
                 t::texto_extrato("layout1") + "\f" + t::texto_extrato("layout1"),
                 {.forma = "imagem"});
    t::gerar_pdf(pasta / "sem_mapa.pdf", t::texto_extrato("layout3"), {.forma = "sem-mapa"});
    t::gerar_pdf(pasta / "carta.pdf", "Prezado senhor,\nsegue o relatório do mês.\n");
    const std::map<std::string, std::string> motivos{
        {"digitalizado.pdf",
         "é uma imagem digitalizada (o PDF não tem texto): salve o extrato de novo pelo internet "
         "banking, em PDF"},
        {"sem_mapa.pdf", "o texto deste PDF não pode ser lido (fonte sem mapa de caracteres)"},
    };

    Observador obs;
    ASSERT_TRUE(ler_arquivos_pdf(pasta.caminho().string(), &obs));
    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    for (const auto& [nome, motivo] : motivos) {
        EXPECT_NE(std::find(obs.motivos.begin(), obs.motivos.end(), nome + ": " + motivo),
                  obs.motivos.end())
            << nome;
        EXPECT_NE(r.saida.find(nome + "\tignorado: " + motivo + "\n"), std::string::npos)
            << r.saida;
    }
    EXPECT_EQ(r.saida.find("carta.pdf\tignorado: é uma"), std::string::npos) << r.saida;
    EXPECT_EQ(r.saida.find("carta.pdf\tignorado: o texto"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("carta.pdf\tignorado: "), std::string::npos) << r.saida;
}

// Statements that are page images, through the batch command and the
// workbook read by openpyxl: each of today's prints scanned (turned a little,
// speckled; one lying on its side; one over two pages) and one drawn in a
// bitmap font without a map give their rows, each named in a note and its
// balance cell with a comment; a fund print (no movements to prove it), a
// scan blurred below its header and a scan of a statement without movements
// are left out with the reason of images, never a row. After a cover letter
// in text, a scanned statement still gives its row, but a scan that proves
// nothing leaves the letter's own reason.
TEST(SaldoraProcessar, ImagensDaoLinhaSoComOSaldoProvado) {
    const fs::path dados = fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais";
    const auto ler = [&](const char* nome) { return t::ler_arquivo(dados / nome); };
    t::PastaTemporaria pasta;
    std::string sem_movimentos = ler("banrisul_2026.txt");
    sem_movimentos.erase(
        sem_movimentos.find("02  DEPOSITO"),
        sem_movimentos.find("    SALDO NA DATA 1.620,21") - sem_movimentos.find("02  DEPOSITO"));
    sem_movimentos.replace(sem_movimentos.find("1.620,21"), 8, "1.000,00");
    t::gerar_pdfs(
        {{pasta / "banrisul.pdf", ler("banrisul_2026.txt")},
         {pasta / "bb.pdf", ler("bb_cc_2024.txt")},
         {pasta / "cef_duas_paginas.pdf", ler("cef_govconta_duas_paginas_maiusculas.txt")},
         {pasta / "bb_fundos.pdf", ler("bb_fundos_mensal.txt")},
         {pasta / "sem_movimentos.pdf", sem_movimentos}},
        {.forma = "digitalizada"});
    t::gerar_pdf(pasta / "deitado.pdf", ler("banrisul_saldo_na_data_com_ponto.txt"),
                 {.forma = "digitalizada", .extras = {"--deitada"}});
    // A clean, lossless scan, whose spaced-out label OCR reads glued to the numbers.
    std::string bb_limpo = ler("bb_cc_2024.txt");
    bb_limpo.replace(bb_limpo.find("56789-X"), 7, "44444-4");
    t::gerar_pdf(pasta / "bb_limpo.pdf", bb_limpo,
                 {.forma = "digitalizada", .extras = {"--giro", "0", "--limpa"}});
    t::gerar_pdf(pasta / "borrado.pdf", ler("banrisul_2026.txt"),
                 {.forma = "digitalizada", .extras = {"--borrar-desde-linha", "7"}});
    t::gerar_pdf(pasta / "fonte_sem_mapa.pdf", ler("cef_govconta_2025.txt"),
                 {.forma = "sem-mapa-desenhada"});
    const std::string capa = "Prezado senhor,\nsegue o extrato do mês.\n\f";
    std::string outra_conta = ler("banrisul_2026.txt");
    outra_conta.replace(outra_conta.find("06.128928.0-6"), 13, "06.130045.0-2");
    t::gerar_pdfs({{pasta / "capa_e_extrato.pdf", capa + outra_conta},
                   {pasta / "capa_e_fundo.pdf", capa + ler("bb_fundos_mensal.txt")}},
                  {.forma = "digitalizada", .extras = {"--paginas-de-texto", "1"}});
    const std::map<std::string, std::string> linhas{
        {"banrisul.pdf", "BANRISUL - CONTA CORRENTE - 0697/06.128928.0-6\t1.620,21"},
        {"bb.pdf", "BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56789-X\t1.234,56"},
        {"bb_limpo.pdf", "BANCO DO BRASIL - CONTA CORRENTE - 1234-5/44444-4\t1.234,56"},
        {"cef_duas_paginas.pdf", "CEF - CONTA CORRENTE - 0012/006/00000789-1\t1.240,00"},
        {"deitado.pdf", "BANRISUL - CONTA CORRENTE - 0697/06.131072.0-3\t2.460,00"},
        {"fonte_sem_mapa.pdf", "CEF - CONTA CORRENTE - 0012/006/00000123-4\t1.240,00"},
        {"capa_e_extrato.pdf", "BANRISUL - CONTA CORRENTE - 0697/06.130045.0-2\t1.620,21"},
    };
    const std::string motivo = saldora::processo::motivo_imagem_sem_prova;

    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    for (const auto& [nome, linha] : linhas) {
        EXPECT_NE(r.saida.find(nome + "\t" + linha + "\n"), std::string::npos) << r.saida;
        const std::string c = linha.substr(0, linha.find('\t'));
        EXPECT_NE(r.saida.find(nome + "\taviso: a linha de " + c + " foi lida de uma imagem"),
                  std::string::npos)
            << r.saida;
    }
    for (const char* nome : {"bb_fundos.pdf", "borrado.pdf", "sem_movimentos.pdf"}) {
        EXPECT_NE(r.saida.find(std::string(nome) + "\tignorado: " + motivo + "\n"),
                  std::string::npos)
            << r.saida;
    }
    EXPECT_NE(r.saida.find("capa_e_fundo.pdf\tignorado: não é um extrato da CEF, do BANCO DO "
                           "BRASIL nem do BANRISUL que o Saldora conheça\n"),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("\n7 linhas foram lidas de imagens: confira os saldos\n"),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("planilha gerada: 7 linha(s), 0 sem registro, 4 ignorado(s)\n"),
              std::string::npos)
        << r.saida;

    // Each row read from images, and only those, has a comment on its
    // balance cell; the cell itself is as any row's.
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "for r in range(6, ws.max_row + 1):\n"
        "    e = ws.cell(r, 5)\n"
        "    print('%s\\t%s\\t%s\\t%s' % (ws.cell(r, 3).value, e.value, e.alignment.horizontal,\n"
        "        e.comment.text if e.comment else '-'))\n";
    const t::ResultadoComando lida =
        t::executar({SALDORA_PYTHON, "-c", script,
                     t::caminho_de_ferramenta(pasta.caminho() / saldora::caminho_utf8(planilha))});
    ASSERT_EQ(lida.codigo, 0) << lida.saida;
    std::istringstream saída(lida.saida);
    std::string linha;
    int lidas = 0;
    while (std::getline(saída, linha)) {
        ++lidas;
        const std::string ce = linha.substr(0, linha.find('\t', linha.find('\t') + 1));
        EXPECT_NE(std::find_if(linhas.begin(), linhas.end(),
                               [&](const auto& l) { return l.second == ce; }),
                  linhas.end())
            << linha;
        EXPECT_NE(linha.find("\tright\tSaldo lido de uma imagem"), std::string::npos) << linha;
    }
    EXPECT_EQ(lidas, 7) << lida.saida;
}

// The same statement as a text PDF and as a PDF of images is one statement:
// one row, and a note on the file that repeats it, whichever the folder
// lists first.
TEST(SaldoraProcessar, MesmoExtratoEmTextoEEmImagemDaUmaLinha) {
    const std::string cef =
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "cef_govconta_2025.txt");
    t::PastaTemporaria pasta;
    t::gerar_pdf(pasta / "texto.pdf", cef);
    t::gerar_pdf(pasta / "imagem.pdf", cef, {.forma = "sem-mapa-desenhada"});
    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    EXPECT_NE(r.saida.find("aviso: repete o extrato de CEF - CONTA CORRENTE - "
                           "0012/006/00000123-4 que está em "),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("planilha gerada: 1 linha(s), 0 sem registro, 0 ignorado(s)\n"),
              std::string::npos)
        << r.saida;
}

// Today's prints through real PDFs and the batch command: a row per account
// (a PDF of six accounts, one per page, gives six, in their order, their
// debit balances written with the trailing minus); PDFs of several
// statements of one account give the latest one's row and a note; an older
// current account print whose movements do not prove its balance keeps its
// row with a note, and a print of today whose balance does not prove is left
// out with its figures; statements not of the declaration's December get a
// note after the PDFs.
TEST(SaldoraProcessar, ExtratosDeHojeUmaLinhaPorConta) {
    const fs::path dados = fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais";
    t::PastaTemporaria pasta;
    std::vector<std::pair<fs::path, std::string>> pdfs;
    // File name (without ".pdf") to its rows, "C\tE".
    std::map<std::string, std::vector<std::string>> linhas;
    std::ifstream tsv(dados / "esperado.tsv");
    std::string linha;
    std::getline(tsv, linha);
    while (std::getline(tsv, linha)) {
        const std::string arquivo = linha.substr(0, linha.find('\t'));
        const std::string nome = arquivo.substr(0, arquivo.size() - 4);
        pdfs.emplace_back(pasta / (nome + ".pdf"), t::ler_arquivo(dados / arquivo));
        linhas[nome] = {linha.substr(arquivo.size() + 1)};
    }
    std::string seis;
    const std::string bb = t::ler_arquivo(dados / "bb_cc_2024.txt");
    for (int i = 1; i <= 6; ++i) {
        std::string texto = bb;
        texto.replace(texto.find("56789-X"), 7, "5678" + std::to_string(i) + "-X");
        // Opening in debit by 1.234,56 more than the closing, so that the
        // movements (+1.234,56) prove it.
        texto.replace(texto.find("Saldo Anterior 0,00 C"), 21,
                      "Saldo Anterior 1.2" + std::to_string(3 + i) + "4,56 D");
        texto.replace(texto.find("1.234,56 C"), 10, std::to_string(i) + "0,00 D");
        seis += texto + "\f";
        linhas["seis_contas"].push_back("BANCO DO BRASIL - CONTA CORRENTE - 1234-5/5678" +
                                        std::to_string(i) + "-X\t" + std::to_string(i) + "0,00-");
    }
    pdfs.emplace_back(pasta / "seis_contas.pdf", seis);
    // A balance that does not prove: the PDF is left out, with the figures.
    std::string não_confere = bb;
    não_confere.replace(não_confere.find("1.234,56 C"), 10, "1.234,57 C");
    pdfs.emplace_back(pasta / "nao_confere.pdf", não_confere);
    linhas["nao_confere"] = {
        "ignorado: o saldo final 1.234,57 não confere com o saldo anterior 0,00 e os lançamentos "
        "do período (+1.234,56): confira o extrato"};
    // Several statements of one account in a PDF give the latest one's row
    // and a note: September to November of each fund layout (the BB fund
    // of another account than today's fund print above), and a year of
    // today's BB print (of another account than the one above).
    std::map<std::string, std::string> avisos;
    const struct {
        const char* nome;
        const char* amostra;
        const char* saldo;
        const char* origem;
        const char* referência;
    } fundos[] = {
        {"cef_3_meses", "layout2", "88.102,75", "CEF - FIC PRATICO RENDA FIXA CURTO - ",
         "1234 / 003 / 00000456-7"},
        {"bb_3_meses", "layout4", "242.338,80", "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ",
         "1234-5/45099-X"},
        {"banrisul_3_meses", "layout6", "437.442,44", "BANRISUL - FI RENDA FIXA CURTO PRAZO - ",
         "0815/06.054321.0-9"},
    };
    for (const auto& f : fundos) {
        std::string texto;
        for (int mês = 9; mês <= 11; ++mês) {
            texto += t::extrato_do_mês(t::texto_extrato(f.amostra), f.saldo, mês) + "\f";
        }
        t::trocar_todos(texto, "45021-X", "45099-X");
        pdfs.emplace_back(pasta / (std::string(f.nome) + ".pdf"), texto);
        linhas[f.nome] = {std::string(f.origem) + f.referência + "\t11.000,00"};
        avisos[f.nome] = std::string("traz 3 extratos de ") + f.referência +
                         "; foi usado o saldo do último (11/2025)";
    }
    std::string ano_de_hoje;
    for (int mês = 1; mês <= 12; ++mês) {
        std::string texto = bb;
        const std::string mm = (mês < 10 ? "0" : "") + std::to_string(mês);
        t::trocar_todos(texto, "01 / 2024", mm + " / 2024");
        t::trocar_todos(texto, "56789-X", "56700-X");
        t::trocar_todos(texto, "1.234,56 C", std::to_string(mês) + ".111,11 C");
        // The month's deposit makes its balance prove: 0,00 + deposit -
        // 265,44 = the month's balance.
        t::trocar_todos(texto, "1.500,00 C", std::to_string(mês) + ".376,55 C");
        ano_de_hoje += texto + "\f";
    }
    pdfs.emplace_back(pasta / "doze_meses.pdf", ano_de_hoje);
    linhas["doze_meses"] = {"BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56700-X\t12.111,11"};
    avisos["doze_meses"] =
        "traz 12 extratos de 1234-5/56700-X; foi usado o saldo do último (12/2024)";
    // Two accounts of two months each, one after the other (January of the
    // first, March of the second, February, April): a row and a note for
    // each, with its own last month.
    std::string duas_contas;
    for (const auto& [conta, mês] : std::vector<std::pair<std::string, int>>{
             {"56711-X", 1}, {"56722-X", 3}, {"56711-X", 2}, {"56722-X", 4}}) {
        std::string texto = bb;
        t::trocar_todos(texto, "01 / 2024", "0" + std::to_string(mês) + " / 2024");
        t::trocar_todos(texto, "56789-X", conta);
        t::trocar_todos(texto, "1.234,56 C", std::to_string(mês) + ".111,11 C");
        t::trocar_todos(texto, "1.500,00 C", std::to_string(mês) + ".376,55 C");
        duas_contas += texto + "\f";
    }
    pdfs.emplace_back(pasta / "duas_contas.pdf", duas_contas);
    linhas["duas_contas"] = {"BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56711-X\t2.111,11",
                             "BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56722-X\t4.111,11"};
    avisos["duas_contas"] =
        "traz 2 extratos de 1234-5/56711-X; foi usado o saldo do último (02/2024); traz 2 "
        "extratos de 1234-5/56722-X; foi usado o saldo do último (04/2024)";
    // The older current account layout keeps its row when its movements do
    // not prove the balance, with a note beside it.
    std::string layout3 = t::texto_extrato("layout3");
    layout3.replace(layout3.find("45.248,86 C"), 11, "45.248,87 C");
    pdfs.emplace_back(pasta / "layout3_nao_confere.pdf", layout3);
    const auto e3 = esperado("layout3");
    linhas["layout3_nao_confere"] = {e3[0] + "\t" + e3[1]};
    avisos["layout3_nao_confere"] =
        "o saldo final 69.074,60 não confere com o saldo anterior 45.248,87 e os lançamentos do "
        "período (+23.825,74): confira o extrato";
    t::gerar_pdfs(pdfs);

    const auto r = t::executar({SALDORA_PROCESSAR, saldora::texto_utf8(pasta.caminho())}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    std::string saída_esperada;
    std::vector<std::vector<std::string>> planilha_esperada;
    std::string banrisul_antes;
    for (const auto& entrada : fs::directory_iterator(pasta.caminho())) {
        const std::string nome = entrada.path().stem().string();
        if (entrada.path().extension() != ".pdf") {
            continue;
        }
        for (const std::string& l : linhas.at(nome)) {
            saída_esperada += nome + ".pdf\t" + l + "\n";
            if (!l.starts_with("ignorado: ")) {
                planilha_esperada.push_back(
                    {l.substr(0, l.find('\t')), l.substr(l.find('\t') + 1)});
            }
        }
        if (avisos.contains(nome)) {
            saída_esperada += nome + ".pdf\taviso: " + avisos.at(nome) + "\n";
        }
        // Two of today's Banrisul samples are of one account, in two months:
        // the second one listed names both.
        if (nome.starts_with("banrisul_2026")) {
            if (!banrisul_antes.empty()) {
                saída_esperada += nome + ".pdf\taviso: a conta " +
                                  linhas.at(nome)[0].substr(0, linhas.at(nome)[0].find('\t')) +
                                  " aparece mais de uma vez, em " + banrisul_antes + ".pdf e " +
                                  nome +
                                  ".pdf, com outro período ou outro saldo: confira qual vale\n";
            }
            banrisul_antes = nome;
        }
    }
    EXPECT_EQ(r.saida.substr(0, saída_esperada.size()), saída_esperada) << r.saida;
    // None of these is of December of the year the declaration names.
    const std::string resto = r.saida.substr(saída_esperada.size());
    EXPECT_TRUE(resto.starts_with("aviso: os extratos são de ")) << resto;
    EXPECT_NE(resto.find("11/2025"), std::string::npos) << resto;
    EXPECT_NE(resto.find(", e a declaração é de 31 de dezembro de " +
                         std::to_string(ano_declaração()) + "\n"),
              std::string::npos)
        << resto;
    EXPECT_NE(r.saida.find("planilha gerada: 24 linha(s), 0 sem registro, 1 ignorado(s)\n"),
              std::string::npos)
        << r.saida;
    EXPECT_EQ(ler_planilha(pasta / planilha), planilha_esperada);
}

// Two PDFs of one folder with one account: the very statement twice (the
// same account, period and balance) gives one row and says which file has
// it; another period or another balance keeps both rows and names both
// files. A statement of today's print downloaded twice is a repeat too.
TEST(SaldoraProcessar, MesmaContaEmDoisArquivos) {
    const std::string cef = t::texto_extrato("layout1");
    std::string outro_saldo = cef;
    t::trocar_todos(outro_saldo, "148.902,55", "148.902,56");
    const std::string hoje =
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "bb_cc_2024.txt");
    // November's statement with December's balance.
    std::string outro_período = t::extrato_do_mês(cef, "148.902,55", 11);
    t::trocar_todos(outro_período, "11.000,00", "148.902,55");
    std::string sem_período =
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "banrisul_2026.txt");
    t::trocar_todos(sem_período, "PERIODO: FEVEREIRO/2026\n", "");
    const struct {
        const char* nome;
        std::string a;
        std::string b;
        bool repetido;
    } casos[] = {
        {"o_mesmo", cef, cef, true},
        {"outro_saldo", cef, outro_saldo, false},
        {"outro_periodo", cef, outro_período, false},
        {"hoje_o_mesmo", hoje, hoje, true},
        // Without a period nothing says it is the same statement.
        {"sem_periodo", sem_período, sem_período, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        t::PastaTemporaria pasta;
        t::gerar_pdfs({{pasta / "a.pdf", c.a}, {pasta / "b.pdf", c.b}});
        std::vector<std::string> ordem;
        for (const auto& e : fs::directory_iterator(pasta.caminho())) {
            ordem.push_back(e.path().filename().string());
        }
        const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
        ASSERT_EQ(r.codigo, 0) << r.saida;
        const std::string conta = r.saida.substr(
            ordem[0].size() + 1, r.saida.find('\t', ordem[0].size() + 1) - ordem[0].size() - 1);
        const std::string segunda = ordem[1] + "\taviso: ";
        if (c.repetido) {
            EXPECT_NE(
                r.saida.find(segunda + "repete o extrato de " + conta + " que está em " + ordem[0] +
                             " (mesma conta, período e saldo): a planilha tem uma linha só "
                             "para ele\n"),
                std::string::npos)
                << r.saida;
            EXPECT_EQ(ler_planilha(pasta / planilha).size(), 1u);
        } else {
            EXPECT_NE(r.saida.find(segunda + "a conta " + conta + " aparece mais de uma vez, em " +
                                   ordem[0] + " e " + ordem[1] +
                                   ", com outro período ou outro saldo: confira qual vale\n"),
                      std::string::npos)
                << r.saida;
            EXPECT_EQ(ler_planilha(pasta / planilha).size(), 2u);
        }
        EXPECT_NE(
            r.saida.find("planilha gerada: " + std::string(c.repetido ? "1" : "2") + " linha(s)"),
            std::string::npos)
            << r.saida;
    }
}

// Only statements of December of the year the declaration names pass
// without a note: one of November of that year, and one of December of the
// year before, are named, the December one of that year is not.
TEST(SaldoraProcessar, PeriodosForaDoAnoDaDeclaracao) {
    const std::string ano = std::to_string(ano_declaração());
    const std::string antes = std::to_string(ano_declaração() - 1);
    std::string novembro = t::extrato_do_mês(t::texto_extrato("layout1"), "148.902,55", 11);
    t::trocar_todos(novembro, "2025", ano);
    std::string dezembro = t::texto_extrato("layout3");
    t::trocar_todos(dezembro, "2025", ano);
    std::string do_ano_antes = t::texto_extrato("layout5");
    t::trocar_todos(do_ano_antes, "2025", antes);
    t::PastaTemporaria pasta;
    t::gerar_pdfs({{pasta / "a.pdf", novembro}});
    t::gerar_pdfs({{pasta / "b.pdf", dezembro}});
    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_NE(r.saida.find("\naviso: os extratos são de 11/" + ano +
                           ", e a declaração é de 31 de dezembro de " + ano + "\n"),
              std::string::npos)
        << r.saida;
    fs::remove(pasta / "a.pdf");
    const auto só_dezembro = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_EQ(só_dezembro.saida.find("aviso"), std::string::npos) << só_dezembro.saida;
    t::gerar_pdfs({{pasta / "c.pdf", do_ano_antes}});
    const auto com_o_ano_antes = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_NE(com_o_ano_antes.saida.find("\naviso: os extratos são de 12/" + antes +
                                         ", e a declaração é de 31 de dezembro de " + ano + "\n"),
              std::string::npos)
        << com_o_ano_antes.saida;
}

// A workbook the accountant changed is kept, its entry carried into the new
// one, and the batch command says so; a rerun over the unchanged new one
// says nothing of it.
TEST(SaldoraProcessar, DizQueAPlanilhaEditadaFoiGuardada) {
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "cef.pdf");
    const std::vector<std::string> comando{SALDORA_PROCESSAR, pasta.caminho().string()};
    ASSERT_EQ(t::executar(comando).codigo, 0);
    const auto edicao =
        t::editar_planilha(pasta / planilha, "1.1.1", t::instante_local(2026, 12, 18, 14, 30));
    ASSERT_EQ(edicao.codigo, 0) << edicao.saida;

    const std::string guardada = "conciliação (editada em 18-12-2026 14h30).xlsx";
    const auto r = t::executar(comando);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_NE(r.saida.find("Os dados que você preencheu em 1 linha foram levados para a nova "
                           "planilha; a planilha anterior foi guardada como \"" +
                           guardada + "\".\n"),
              std::string::npos)
        << r.saida;
    EXPECT_TRUE(fs::exists(pasta.caminho() / saldora::caminho_utf8(guardada)));
    const auto a6 =
        t::executar({SALDORA_PYTHON, "-c",
                     "import sys, openpyxl\n"
                     "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A6'].value)",
                     t::caminho_de_ferramenta(pasta / planilha)});
    EXPECT_EQ(a6.saida, "1.1.1\n");
    const auto de_novo = t::executar(comando);
    EXPECT_EQ(de_novo.saida.find("planilha anterior"), std::string::npos) << de_novo.saida;
}

// A file name with a tab, a line feed and a terminal escape cannot forge a
// line or a field of the batch command's report, nor reach the terminal.
TEST(SaldoraProcessar, NomeComCaracteresDeControleNaoForjaLinhas) {
    if (t::no_windows) {
        GTEST_SKIP() << "o Windows não aceita esses caracteres em nomes";
    }
    t::PastaTemporaria pasta;
    const std::string nome = "a\tBANCO FALSO\t9.999,99\nforjado\x1b[31m.pdf";
    t::gravar_arquivo(pasta / nome, "não é PDF");
    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()});
    EXPECT_EQ(r.codigo, 0) << r.saida;
    EXPECT_NE(r.saida.find("a\\tBANCO FALSO\\t9.999,99\\nforjado\\x1b[31m.pdf\tignorado: "),
              std::string::npos)
        << r.saida;
    EXPECT_EQ(r.saida.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(r.saida.begin(), r.saida.end(), '\n'), 2) << r.saida;
}

}  // namespace

// On a terminal, standard error shows how far the run is, in one line that
// rewrites itself; the record lines on standard output never carry it, and
// neither does standard error when it is not a terminal.
TEST(SaldoraProcessar, AndamentoNoErroPadraoSoQuandoETerminal) {
    if (t::no_windows) {
        GTEST_SKIP() << "o terminal do teste é um pseudoterminal POSIX";
    }
    t::ExtratosDeExemplo::preparar({"layout1", "layout2"});
    t::PastaTemporaria pasta;
    t::ExtratosDeExemplo::copiar("layout1", pasta / "a.pdf");
    t::ExtratosDeExemplo::copiar("layout2", pasta / "b.pdf");
    t::PastaTemporaria saidas;
    const std::string script =
        "import os, pty, subprocess, sys\n"
        "destino, comando = sys.argv[1], sys.argv[2:]\n"
        "m, s = pty.openpty()\n"
        "p = subprocess.Popen(comando, stdout=subprocess.PIPE, stderr=s)\n"
        "os.close(s)\n"
        "erro = b''\n"
        "while True:\n"
        "    try:\n"
        "        d = os.read(m, 4096)\n"
        "    except OSError:\n"
        "        break\n"
        "    if not d:\n"
        "        break\n"
        "    erro += d\n"
        "saida = p.stdout.read()\n"
        "p.wait()\n"
        "tubo = subprocess.run(comando, capture_output=True)\n"
        "for nome, dados in (('saida', saida), ('erro', erro), ('tubo_saida', tubo.stdout),\n"
        "                    ('tubo_erro', tubo.stderr)):\n"
        "    open(os.path.join(destino, nome), 'wb').write(dados)\n";
    const auto r = t::executar({SALDORA_PYTHON, "-c", script, saidas.caminho().string(),
                                SALDORA_PROCESSAR, pasta.caminho().string()},
                               true);
    ASSERT_EQ(r.codigo, 0) << r.saida;
    const std::string erro = t::ler_arquivo(saidas / "erro");
    for (const char* parte : {"\rLendo 0 de 2 arquivos...", "\rLendo 1 de 2 arquivos...",
                              "\rLendo 2 de 2 arquivos...", "\rGravando a planilha..."}) {
        EXPECT_NE(erro.find(parte), std::string::npos) << parte << " em " << erro;
    }
    EXPECT_TRUE(erro.ends_with("\r\n")) << erro;  // the line ends once the run is over
    for (const char* sem : {"saida", "tubo_saida", "tubo_erro"}) {
        const std::string texto = t::ler_arquivo(saidas / sem);
        EXPECT_EQ(texto.find("Lendo"), std::string::npos) << sem << ": " << texto;
        EXPECT_EQ(texto.find("Gravando"), std::string::npos) << sem << ": " << texto;
    }
    EXPECT_EQ(t::ler_arquivo(saidas / "saida"), t::ler_arquivo(saidas / "tubo_saida"));
}

// A scan whose pages are JPEG 2000 images, as some scanners write them, is
// drawn and read as a JPEG one is, Windows included (poppler's JPX decoder
// there is the prefix's OpenJPEG): its row, told as read from an image.
TEST(SaldoraProcessar, DigitalizacaoEmJpeg2000DaSuaLinha) {
    t::PastaTemporaria pasta;
    t::gerar_pdf(
        pasta / "bb.pdf",
        t::ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais" / "bb_cc_2024.txt"),
        {.forma = "digitalizada", .extras = {"--jpx"}});
    const auto r = t::executar({SALDORA_PROCESSAR, pasta.caminho().string()}, true);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    EXPECT_NE(r.saida.find("bb.pdf\tBANCO DO BRASIL - CONTA CORRENTE - 1234-5/56789-X\t1.234,56\n"),
              std::string::npos)
        << r.saida;
    EXPECT_NE(r.saida.find("\n1 linha foi lida de uma imagem: confira o saldo\n"),
              std::string::npos)
        << r.saida;
}
