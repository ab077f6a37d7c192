// PDF text on real PDFs made by reportlab: the lines as drawn, pages joined
// with nothing between them, accents precomposed, and every broken or locked
// file a clean ErroExtracao, refused before it is read when it is no file
// poppler could take.
#include "processo/pdf/extracao_texto.hpp"
#include "processo/pdf/leitura_arquivo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "support/fixtura_pdf.hpp"

namespace {

using saldora::processo::ErroExtracao;
using saldora::processo::extração_texto;
namespace t = saldora::teste;

// The text the reader gives for a text drawn line by line: each line without
// its leading and trailing spaces and with runs of spaces as one, blank lines
// gone, every line ending in a line feed, pages run together.
std::string texto_esperado(const std::string& fonte) {
    std::string saida;
    std::istringstream páginas(fonte);
    std::string página;
    while (std::getline(páginas, página, '\f')) {
        std::istringstream linhas(página);
        std::string linha;
        while (std::getline(linhas, linha)) {
            std::istringstream palavras(linha);
            std::string palavra;
            std::string junta;
            while (palavras >> palavra) {
                junta += (junta.empty() ? "" : " ") + palavra;
            }
            if (!junta.empty()) {
                saida += junta + "\n";
            }
        }
    }
    return saida;
}

std::string extrair_de(const t::PastaTemporaria& pasta, const std::string& texto,
                       const t::OpcoesPdf& opções = {}) {
    const auto pdf = pasta / "extrato.pdf";
    t::gerar_pdf(pdf, texto, opções);
    return extração_texto(pdf.string());
}

// Every sample statement comes back line for line, letter-spaced headings
// ("B A N R I S U L", "999 S A L D O", "Conta R eferência") and the page
// break inside layout 3 included.
TEST(ExtracaoTexto, ExtratosDeExemploSaemLinhaPorLinha) {
    t::ExtratosDeExemplo::preparar(
        {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"});
    t::PastaTemporaria pasta;
    for (const char* nome : {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"}) {
        SCOPED_TRACE(nome);
        const auto pdf = pasta / (std::string(nome) + ".pdf");
        t::ExtratosDeExemplo::copiar(nome, pdf);
        const std::string texto = extração_texto(pdf.string());
        EXPECT_EQ(texto, texto_esperado(t::texto_extrato(nome)));
        EXPECT_EQ(texto.find('\f'), std::string::npos);
    }
}

TEST(ExtracaoTexto, CabecalhosEspacadosEPalavrasPartidasFicamComoImpressas) {
    t::PastaTemporaria pasta;
    const std::string texto =
        extrair_de(pasta,
                   "B A N R I S U L\nAGENCIA: 0815 - CENTRO\nConta R eferência: 1\n"
                   "31/12/2025 999 S A L D O 69.074,60 C\n");
    EXPECT_EQ(texto,
              "B A N R I S U L\nAGENCIA: 0815 - CENTRO\nConta R eferência: 1\n"
              "31/12/2025 999 S A L D O 69.074,60 C\n");
}

// A producer that writes "e" + combining circumflex still gives the single
// precomposed "ê" that the recognition patterns quote.
TEST(ExtracaoTexto, AcentosSaemPrecompostos) {
    t::PastaTemporaria pasta;
    const std::string decomposto = "Age\u0302ncia Peri\u0301odo Me\u0302s/Ano";
    const std::string texto = extrair_de(pasta, "Agência Período Mês/Ano\n" + decomposto + "\n");
    EXPECT_EQ(texto, "Agência Período Mês/Ano\nAgência Período Mês/Ano\n");
}

// Pages run together with nothing between them; a page without text adds
// nothing; a page that fills up continues on the next without losing lines.
TEST(ExtracaoTexto, PaginasSeJuntamSemSeparador) {
    t::PastaTemporaria pasta;
    EXPECT_EQ(extrair_de(pasta, "um\nfim da 1\fdois\f\f\ftrês"), "um\nfim da 1\ndois\ntrês\n");

    std::string longo;
    for (int i = 1; i <= 250; ++i) {
        longo += "linha " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(extrair_de(pasta, longo), longo);
}

TEST(ExtracaoTexto, DocumentoSoComPaginasEmBrancoDaTextoVazio) {
    t::PastaTemporaria pasta;
    EXPECT_EQ(extrair_de(pasta, "\f\f"), "");
}

TEST(ExtracaoTexto, SenhaSoDeDonoLeNormalmente) {
    t::PastaTemporaria pasta;
    const std::string fonte = t::texto_extrato("layout5");
    EXPECT_EQ(extrair_de(pasta, fonte, {.senha_usuario = "", .senha_dono = "dono"}),
              texto_esperado(fonte));
}

struct CasoFalha {
    const char* nome;
    const char* motivo;
};

void PrintTo(const CasoFalha& caso, std::ostream* os) { *os << caso.nome; }

// Each broken file fails with ErroExtracao and its reason, and poppler's own
// complaints stay off stderr.
class ExtracaoFalha : public ::testing::TestWithParam<CasoFalha> {
protected:
    static void SetUpTestSuite() {
        pasta_ = std::make_unique<t::PastaTemporaria>();
        const t::PastaTemporaria& p = *pasta_;
        const std::string fonte = t::texto_extrato("layout1");
        t::gerar_pdfs({{p / "bom.pdf", fonte}});
        t::gerar_pdfs({{p / "senha_usuario.pdf", fonte}}, {.senha_usuario = "u", .senha_dono = ""});
        t::gerar_pdfs({{p / "senhas.pdf", fonte}}, {.senha_usuario = "u", .senha_dono = "d"});
        const std::string bom = t::ler_arquivo(p / "bom.pdf");
        t::gravar_arquivo(p / "vazio.pdf", "");
        t::gravar_arquivo(p / "truncado.pdf", bom.substr(0, 400));
        t::gravar_arquivo(p / "texto.pdf", fonte);
        std::string danificado = "%PDF-1.4\n";
        for (int i = 0; i < 2000; ++i) {
            danificado += static_cast<char>((i * 7919) % 251);
        }
        t::gravar_arquivo(p / "danificado.pdf", danificado);
        std::filesystem::create_directory(p / "pasta.pdf");
    }
    static void TearDownTestSuite() { pasta_.reset(); }

    static std::unique_ptr<t::PastaTemporaria> pasta_;
};

std::unique_ptr<t::PastaTemporaria> ExtracaoFalha::pasta_;

TEST_P(ExtracaoFalha, LancaErroExtracaoComMotivo) {
    const std::string caminho = (*pasta_ / GetParam().nome).string();
    ::testing::internal::CaptureStderr();
    std::string motivo;
    try {
        extração_texto(caminho);
        ADD_FAILURE() << "sem falha para " << GetParam().nome;
    } catch (const ErroExtracao& e) {
        motivo = e.what();
    }
    const std::string stderr_texto = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(motivo.substr(0, std::string(GetParam().motivo).size()), GetParam().motivo);
    EXPECT_TRUE(saldora::utf8::valido(motivo));
    EXPECT_EQ(stderr_texto, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ExtracaoFalha,
    ::testing::Values(CasoFalha{"vazio.pdf", "arquivo danificado ou não é um PDF"},
                      CasoFalha{"truncado.pdf", "arquivo danificado ou não é um PDF"},
                      CasoFalha{"danificado.pdf", "arquivo danificado ou não é um PDF"},
                      CasoFalha{"texto.pdf", "arquivo danificado ou não é um PDF"},
                      CasoFalha{"senha_usuario.pdf", "protegido por senha"},
                      CasoFalha{"senhas.pdf", "protegido por senha"},
                      CasoFalha{"inexistente.pdf", "não foi possível ler o arquivo"},
                      CasoFalha{"pasta.pdf", "não é um arquivo"}),
    [](const auto& instancia) {
        std::string nome = instancia.param.nome;
        return nome.substr(0, nome.find('.'));
    });

// Whether AddressSanitizer reserves the address space a cap would take away.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool com_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool com_asan = true;
#else
constexpr bool com_asan = false;
#endif
#else
constexpr bool com_asan = false;
#endif

// Runs in a death-test child with its address space capped at 1 GiB (but
// under ASan): a reader that took the files whole could not allocate them.
// Prints each file's reason, one a line.
[[noreturn]] void ler_com_memoria_limitada(const std::vector<std::string>& caminhos) {
    if (!com_asan) {
        t::limitar_memoria(std::uintmax_t{1} << 30);
    }
    for (const std::string& caminho : caminhos) {
        try {
            extração_texto(caminho);
            std::fputs("sem falha\n", stderr);
        } catch (const ErroExtracao& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    std::_Exit(0);
}

// A 2 GiB sparse file is refused by its size, and a /proc file of no stated
// size and endless content is read as the empty file it claims to be:
// neither is read at all. A link to that /proc file is not even followed.
TEST(ExtracaoTexto, ArquivoEnormeOuSemFimERecusadoSemSerLido) {
    if (t::no_windows) {
        GTEST_SKIP() << "o Windows não tem /proc nem limite de memória por processo";
    }
    const t::PastaTemporaria pasta;
    const auto esparso = pasta / "esparso.pdf";
    t::gravar_arquivo(esparso, "%PDF-1.4\n");
    std::filesystem::resize_file(esparso, std::uintmax_t{1} << 31);
    const auto link = pasta / "pagemap.pdf";
    std::filesystem::create_symlink("/proc/self/pagemap", link);
    EXPECT_EXIT(ler_com_memoria_limitada({esparso.string(), "/proc/self/pagemap", link.string()}),
                ::testing::ExitedWithCode(0),
                "^arquivo grande demais\narquivo danificado ou não é um PDF\n"
                "é um link; copie o arquivo para a pasta\n$");
}

// The size limit counts the file's bytes: a file of exactly the limit is
// read whole, one byte more is refused unread.
TEST(LeituraArquivo, LimiteContaOsBytesDoArquivo) {
    using saldora::processo::LeituraArquivo;
    const t::PastaTemporaria pasta;
    const auto arquivo = pasta / "tres.pdf";
    t::gravar_arquivo(arquivo, "abc");
    const LeituraArquivo inteira = saldora::processo::ler_arquivo_regular(arquivo.string(), 3);
    EXPECT_EQ(inteira.falha, LeituraArquivo::Falha::nenhuma);
    EXPECT_EQ(std::string(inteira.bytes.begin(), inteira.bytes.end()), "abc");
    EXPECT_EQ(saldora::processo::ler_arquivo_regular(arquivo.string(), 2).falha,
              LeituraArquivo::Falha::grande_demais);
}

}  // namespace
