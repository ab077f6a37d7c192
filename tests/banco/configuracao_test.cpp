// The settings file: defaults, and every way a file is refused with a
// warning that names the file and the key.
#include "banco/configuracao/configuracao.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "banco/configuracao/valores_brutos.hpp"
#include "common/mensagens.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "support/arquivos.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

class Configuracao : public testing::Test {
protected:
    void escrever(const std::string& conteudo, unsigned modo = 0600) {
        t::gravar_arquivo(arquivo_, conteudo);
        std::filesystem::permissions(arquivo_, std::filesystem::perms(modo));
    }

    t::PastaTemporaria temporaria_{"saldora-config"};
    const std::filesystem::path pasta_ = temporaria_.caminho();
    const std::filesystem::path arquivo_ = pasta_ / "saldora.ini";
};

TEST_F(Configuracao, ArquivoMinimoRecebeOsPadroes) {
    escrever("host=db.prefeitura.local\nsenha=s3gredo\n");
    m::Gravador gravador;
    const auto dados = banco::ler_configuracao(arquivo_);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->host, "db.prefeitura.local");
    EXPECT_EQ(dados->senha, "s3gredo");
    EXPECT_EQ(dados->porta_bd, 5432);
    EXPECT_EQ(dados->banco, "valida_user");
    EXPECT_EQ(dados->usuario, "saldora");
    // TLS, with libpq's own authority file.
    EXPECT_EQ(dados->certificado_ca, "");
    EXPECT_FALSE(dados->sem_tls);
    EXPECT_FALSE(dados->banco_local);
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST_F(Configuracao, AutoridadeESemTls) {
    const struct {
        const char* linhas;
        const char* ca;
        bool sem_tls;
    } casos[] = {
        {"certificado_ca=\"C:\\\\certs\\\\ca, da prefeitura.crt\"\n",
         "C:\\certs\\ca, da prefeitura.crt", false},
        {"sem_tls=sim\n", "", true},
        {"sem_tls=não\n", "", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linhas);
        escrever(std::string("host=h\nsenha=x\n") + caso.linhas);
        m::Gravador gravador;
        const auto dados = banco::ler_configuracao(arquivo_);
        ASSERT_TRUE(dados);
        EXPECT_EQ(dados->certificado_ca, caso.ca);
        EXPECT_EQ(dados->sem_tls, caso.sem_tls);
        EXPECT_TRUE(gravador.mensagens().empty());
    }
}

TEST_F(Configuracao, ArquivoCompletoComValoresEntreAspas) {
    escrever(
        "[General]\nhost=10.0.0.5\nporta_bd=6543\nbanco=contábil\nusuario=conciliação\n"
        "senha=\"a,b;c d\"\n");
    m::Gravador gravador;
    const auto dados = banco::ler_configuracao(arquivo_);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->host, "10.0.0.5");
    EXPECT_EQ(dados->porta_bd, 6543);
    EXPECT_EQ(dados->banco, "contábil");
    EXPECT_EQ(dados->usuario, "conciliação");
    EXPECT_EQ(dados->senha, "a,b;c d");
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST_F(Configuracao, ArquivoRecusadoComAvisoQueNomeiaArquivoEChave) {
    struct Caso {
        const char* nome;
        const char* conteudo;  // nullptr: no file at all
        unsigned modo;
        const char* trecho;  // a word the warning must hold besides the path
    };
    const Caso casos[] = {
        {"sem arquivo", nullptr, 0600, "não foi encontrado"},
        {"sem host", "senha=x\n", 0600, "\"host\""},
        {"host vazio", "host=\nsenha=x\n", 0600, "\"host\""},
        {"sem senha", "host=h\n", 0600, "\"senha\""},
        {"porta com letras", "host=h\nsenha=x\nporta_bd=abc\n", 0600, "\"porta_bd\""},
        {"porta com sobra", "host=h\nsenha=x\nporta_bd=5432x\n", 0600, "\"porta_bd\""},
        {"porta zero", "host=h\nsenha=x\nporta_bd=0\n", 0600, "\"porta_bd\""},
        {"porta acima de 65535", "host=h\nsenha=x\nporta_bd=65536\n", 0600, "\"porta_bd\""},
        {"porta negativa", "host=h\nsenha=x\nporta_bd=-1\n", 0600, "\"porta_bd\""},
        {"porta enorme", "host=h\nsenha=x\nporta_bd=99999999999\n", 0600, "\"porta_bd\""},
        {"virgula sem aspas", "host=h\nsenha=a,b\n", 0600, "\"senha\""},
        // Only a plain "sim" gives up TLS.
        {"sem_tls desconhecido", "host=h\nsenha=x\nsem_tls=1\n", 0600, "\"sem_tls\""},
        {"sem_tls em maiúsculas", "host=h\nsenha=x\nsem_tls=SIM\n", 0600, "\"sem_tls\""},
        {"legivel por todos", "host=h\nsenha=x\n", 0644, "chmod 600"},
        {"legivel pelo grupo", "host=h\nsenha=x\n", 0640, "chmod 600"},
        {"gravavel por outros", "host=h\nsenha=x\n", 0602, "chmod 600"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (t::no_windows && caso.modo != 0600) {
            continue;  // the permission rule is POSIX's; on Windows the file is in the profile
        }
        std::filesystem::remove(arquivo_);
        if (caso.conteudo) {
            escrever(caso.conteudo, caso.modo);
        }
        m::Gravador gravador;
        EXPECT_FALSE(banco::ler_configuracao(arquivo_));
        ASSERT_EQ(gravador.mensagens().size(), 1u);
        const m::Mensagem& aviso = gravador.mensagens()[0];
        EXPECT_EQ(aviso.tipo, m::Tipo::aviso);
        EXPECT_EQ(aviso.titulo, "Aviso do sistema");
        EXPECT_NE(aviso.texto.find(std::string("\"").append(arquivo_.string()).append("\"")),
                  std::string::npos)
            << aviso.texto;
        EXPECT_NE(aviso.texto.find(caso.trecho), std::string::npos) << aviso.texto;
    }
}

// Values the INI reader would change silently (cut at a NUL, bytes that are
// not UTF-8 replaced, a backslash it has no escape for dropped, with the
// first byte of the character after it) or that no setting needs (too long)
// are refused with the warning that names the key, in whichever line they
// stand.
TEST_F(Configuracao, ValorQueOLeitorMudariaERecusado) {
    using namespace std::string_literals;
    const std::string limite(banco::tamanho_maximo_valor, 'h');
    struct Caso {
        const char* nome;
        std::string conteudo;
        const char* chave;  // nullptr: the file is accepted
        const char* motivo;
    };
    const Caso casos[] = {
        {"NUL no host", "host=db\0evil\nsenha=x\n"s, "host", "caractere nulo"},
        {"NUL na senha entre aspas", "host=h\nsenha=\"abc\0def\"\n"s, "senha", "caractere nulo"},
        {"NUL escrito como escape", "host=h\nsenha=\"abc\\0def\"\n", "senha", "caractere nulo"},
        {"NUL em outra chave", "host=h\nsenha=x\nextra=\0\n"s, "extra", "caractere nulo"},
        {"Latin-1 na senha", "host=h\nsenha=caf\xe9\n", "senha", "UTF-8"},
        {"sobrelongo no usuario", "host=h\nsenha=x\nusuario=\xc0\xaf\n", "usuario", "UTF-8"},
        {"UTF-8 cortado no fim", "host=h\nsenha=\xc3", "senha", "UTF-8"},
        {"valor longo demais", "host=" + limite + "h\nsenha=x\n", "host", "longo demais"},
        {"valor longo demais sem fim de linha", "senha=x\nhost=" + std::string(3 << 20, 'h'),
         "host", "longo demais"},
        {"valor no limite", "host=" + limite + "\nsenha=x\n", nullptr, nullptr},
        // A backslash before the line break continues the value on the next
        // line, also one that begins as a comment or a section would; a line
        // break inside double quotes belongs to the value.
        {"continuada por linha de #", "host=h\nsenha=abc\\\n#" + std::string(100000, 'x') + "\n",
         "senha", "longo demais"},
        {"continuada por linha de [", "host=h\nsenha=abc\\\r\n[caf\xe9]\n", "senha", "UTF-8"},
        {"continuada com NUL", "host=h\nsenha=abc\\\n#\0\n"s, "senha", "caractere nulo"},
        {"aspas que atravessam linhas", "host=h\nsenha=\"abc\n#" + limite + "\"\n", "senha",
         "longo demais"},
        {"comentario nao continua", "host=h\n; nota \\\nsenha=caf\xe9\n", "senha", "UTF-8"},
        {"continuada curta", "host=h\nsenha=ab\\\ncd\n", nullptr, nullptr},
        {"comentario depois do valor", "host=h\nsenha=x;caf\xe9 " + limite + "\n", nullptr,
         nullptr},
        {"comentario em Latin-1", "; caf\xe9\r\nhost=h\r\nsenha=x\r\n", nullptr, nullptr},
        {"UTF-8 valido", "host=h\nsenha=p\xc3\xa3o \xe2\x82\xac\n", nullptr, nullptr},
        // The whole character after the backslash is named, with the line.
        {"escape antes de letra acentuada",
         "host=h\nsenha=\"senha\\\xc3\xa9"
         "1\"\n",
         "senha", "tem, na linha 2, uma barra invertida antes de \"\xc3\xa9\""},
        {"escape desconhecido sem aspas", "; c\r\nhost=h\r\nsenha=a\\qb\r\n", "senha",
         "na linha 3, uma barra invertida antes de \"q\""},
        {"caminho com barras simples", "host=h\rsenha=x\rcertificado_ca=C:\\certs\\ca.crt\r",
         "certificado_ca", "na linha 3, uma barra invertida antes de \"c\""},
        {"escape depois de linha continuada", "host=h\nsenha=ab\\\ncd\\%\n", "senha",
         "na linha 3, uma barra invertida antes de \"%\""},
        {"escapes conhecidos", "host=h\nsenha=\"\\\\ \\\" \\t \\101 \\x41 \\?\"\n", nullptr,
         nullptr},
        // Outside a value a backslash is no escape.
        {"barra em comentario", "host=h\n; C:\\q\nsenha=x\n", nullptr, nullptr},
        {"barra em secao e em chave",
         "[C:\\q]\nout\\qra=1\n#nota=C:\\q\n[General]\nhost=h\nsenha=x\n", nullptr, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        escrever(caso.conteudo);
        m::Gravador gravador;
        const auto dados = banco::ler_configuracao(arquivo_);
        if (caso.chave == nullptr) {
            EXPECT_TRUE(dados);
            EXPECT_TRUE(gravador.mensagens().empty());
            continue;
        }
        EXPECT_FALSE(dados);
        ASSERT_EQ(gravador.mensagens().size(), 1u);
        const m::Mensagem& aviso = gravador.mensagens()[0];
        EXPECT_EQ(aviso.tipo, m::Tipo::aviso);
        EXPECT_EQ(aviso.titulo, "Aviso do sistema");
        EXPECT_TRUE(aviso.texto.starts_with("O valor da chave \"" + std::string(caso.chave) +
                                            "\" no arquivo de configuração \"" + arquivo_.string() +
                                            "\""))
            << aviso.texto;
        EXPECT_NE(aviso.texto.find(caso.motivo), std::string::npos) << aviso.texto;
    }
}

// A file saved as UTF-16 (Notepad's "Unicode", with or without its byte-order
// mark) gets the advice to save it as UTF-8, not a warning about a key
// garbled by the NUL bytes of every character.
TEST_F(Configuracao, ArquivoEmUtf16RecebeOConselhoDeSalvarEmUtf8) {
    const std::u16string texto = u"; conexão\r\nhost=h\r\nsenha=x\r\n";
    const auto codificar = [&](bool big_endian, bool marca) {
        std::string bytes = marca ? (big_endian ? "\xfe\xff" : "\xff\xfe") : "";
        for (const char16_t c : texto) {
            const char alto = static_cast<char>(c >> 8);
            const char baixo = static_cast<char>(c & 0xff);
            bytes += big_endian ? std::string{alto, baixo} : std::string{baixo, alto};
        }
        return bytes;
    };
    for (const bool big_endian : {false, true}) {
        for (const bool marca : {true, false}) {
            SCOPED_TRACE(std::string(big_endian ? "UTF-16BE" : "UTF-16LE") +
                         (marca ? " com marca" : " sem marca"));
            escrever(codificar(big_endian, marca));
            m::Gravador gravador;
            EXPECT_FALSE(banco::ler_configuracao(arquivo_));
            ASSERT_EQ(gravador.mensagens().size(), 1u);
            EXPECT_EQ(gravador.mensagens()[0].texto,
                      "O arquivo de configuração \"" + arquivo_.string() +
                          "\" está gravado em UTF-16 (\"Unicode\"): salve o arquivo com a "
                          "codificação UTF-8.");
        }
    }
}

TEST_F(Configuracao, PastaNoLugarDoArquivoERecusada) {
    std::filesystem::create_directory(arquivo_);
    m::Gravador gravador;
    EXPECT_FALSE(banco::ler_configuracao(arquivo_));
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    EXPECT_NE(gravador.mensagens()[0].texto.find(arquivo_.string()), std::string::npos);
}

// ~/.config (or $XDG_CONFIG_HOME) on Linux, %APPDATA% on Windows.
TEST_F(Configuracao, CaminhoPadraoFicaNaPastaDeConfiguracaoDoUsuario) {
    std::filesystem::path pasta_usuario = pasta_;
    if (t::no_windows) {
        pasta_usuario = saldora::caminho_utf8(std::getenv("APPDATA"));
    } else {
        // Set before Qt looks up the folder, which it does once per process.
        t::definir_variavel("XDG_CONFIG_HOME", saldora::texto_utf8(pasta_));
    }
    const std::filesystem::path caminho = banco::caminho_configuracao_padrao();
    EXPECT_EQ(caminho, pasta_usuario / "Saldora" / "saldora.ini");
    // Shown in the boxes as the system writes paths: "C:\Users\…" on Windows.
    EXPECT_EQ(caminho.native(), std::filesystem::path(caminho).make_preferred().native());
}

}  // namespace
