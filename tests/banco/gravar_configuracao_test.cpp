// The settings file the first start writes: read back unchanged by the
// settings reader whatever the values hold, owner-only, and never written
// (nor an earlier one touched) when a value could not come back as it is.
#include "banco/configuracao/gravar_configuracao.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "banco/configuracao/configuracao.hpp"
#include "banco/configuracao/valores_brutos.hpp"
#include "common/mensagens.hpp"
#include "support/arquivos.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace fs = std::filesystem;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// The valid baseline: the refusal cases below each spoil one field of it, so a refusal can only
// come from that field. The CA certificate and sem_tls are not given here and keep their defaults.
banco::DadosConexao dados_servidor() {
    return {"servidor.prefeitura.local", 5433, "contas", "conciliacao", "s3gredo"};
}

TEST(GravarConfiguracao, OLeitorDevolveOsValoresComoForam) {
    t::PastaTemporaria pasta("saldora-gravar");
    // The folder is made when missing.
    const fs::path arquivo = pasta.caminho() / "Saldora" / "saldora.ini";
    // Ports 1 and 65535 are the two ends of the accepted range; 0 and 65536 are refused in the
    // next test.
    const banco::DadosConexao casos[] = {
        dados_servidor(),
        // What the INI reader would otherwise split, cut, unescape or trim.
        {"10.0.0.5", 1, "a,b;c#d", "@papel", " ,;\"\\=@x# ção "},
        {"h", 65535, "\\\\servidor\\banco", "\"aspas\"", "@@senha"},
        {"h", 5432, "b", "u", "s", "C:\\certs\\ca \"da\" prefeitura,1.crt", true},
    };
    // Every case goes to the same path, so from the second on the write also has to replace an
    // existing file, with no value of the earlier case showing through.
    for (const banco::DadosConexao& dados : casos) {
        SCOPED_TRACE(dados.senha);
        ASSERT_TRUE(banco::gravar_configuracao(arquivo, dados));
        // Has to exist before the read, so that a box raised by the reader can be printed when it
        // returns nothing.
        m::Gravador gravador;
        const auto lidos = banco::ler_configuracao(arquivo);
        ASSERT_TRUE(lidos) << (gravador.mensagens().empty() ? "" : gravador.mensagens()[0].texto);
        EXPECT_EQ(lidos->host, dados.host);
        EXPECT_EQ(lidos->porta_bd, dados.porta_bd);
        EXPECT_EQ(lidos->banco, dados.banco);
        EXPECT_EQ(lidos->usuario, dados.usuario);
        EXPECT_EQ(lidos->senha, dados.senha);
        EXPECT_EQ(lidos->certificado_ca, dados.certificado_ca);
        EXPECT_EQ(lidos->sem_tls, dados.sem_tls);
    }
    // Compared for equality, so a single group, other or execute bit beyond 0600 fails.
    if (!t::no_windows) {
        EXPECT_EQ(fs::status(arquivo).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(arquivo.parent_path()), {}), 1);
}

TEST(GravarConfiguracao, ValorQueNaoVoltariaNaoGravaNada) {
    t::PastaTemporaria pasta("saldora-gravar");
    const fs::path arquivo = pasta.caminho() / "saldora.ini";
    ASSERT_TRUE(banco::gravar_configuracao(arquivo, dados_servidor()));
    const std::string anterior = t::ler_arquivo(arquivo);

    struct Caso {
        const char* nome;
        void (*mudar)(banco::DadosConexao&);
    };
    // The line break would turn one password into a second line, "host=outro". The NUL case passes
    // its length, 3, because a plain literal would stop at the NUL and leave the valid name "a".
    // In the UTF-8 case, 0xE7 opens a three-byte sequence that 0xE3 cannot continue. The last
    // value is one byte over the limit.
    const Caso casos[] = {
        {"host vazio", [](auto& d) { d.host.clear(); }},
        {"senha vazia", [](auto& d) { d.senha.clear(); }},
        {"porta 0", [](auto& d) { d.porta_bd = 0; }},
        {"porta 65536", [](auto& d) { d.porta_bd = 65536; }},
        {"quebra de linha", [](auto& d) { d.senha = "a\nhost=outro"; }},
        {"retorno", [](auto& d) { d.usuario = "a\rb"; }},
        {"nulo", [](auto& d) { d.banco = std::string("a\0b", 3); }},
        {"não UTF-8", [](auto& d) { d.senha = "\xe7\xe3o"; }},
        {"longo demais", [](auto& d) { d.senha.assign(banco::tamanho_maximo_valor + 1, 'x'); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh copy each round, so that changes do not add up.
        banco::DadosConexao dados = dados_servidor();
        caso.mudar(dados);
        EXPECT_FALSE(banco::texto_configuracao(dados));
        EXPECT_FALSE(banco::gravar_configuracao(arquivo, dados));
        EXPECT_EQ(t::ler_arquivo(arquivo), anterior);
        // The same refusal with no earlier file: it must come before anything is created.
        EXPECT_FALSE(banco::gravar_configuracao(pasta.caminho() / "novo.ini", dados));
        EXPECT_FALSE(fs::exists(pasta.caminho() / "novo.ini"));
    }
}

TEST(GravarConfiguracao, PastaImpossivelDaFalso) {
    t::PastaTemporaria pasta("saldora-gravar");
    // A regular file stands where the folder would go, so the folder cannot be made; the answer
    // must be false, not an exception.
    t::gravar_arquivo(pasta.caminho() / "arquivo", "x");
    EXPECT_FALSE(
        banco::gravar_configuracao(pasta.caminho() / "arquivo" / "saldora.ini", dados_servidor()));
}

}  // namespace
