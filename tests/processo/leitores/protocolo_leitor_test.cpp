// The reading side of the reader protocol: which byte streams make a text, a
// reason or a fault, whatever pieces they arrive in.
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace l = saldora::processo::leitor;
using Estado = l::Recepção::Estado;

struct Caso {
    const char* nome;
    std::string bytes;
    Estado estado;
    std::string texto_ou_motivo;
    // The text read from page images, when the answer has one.
    std::optional<std::string> imagens = std::nullopt;
};

std::string concat(std::initializer_list<std::string> partes) {
    std::string s;
    for (const auto& p : partes) {
        s += p;
    }
    return s;
}

// Frames without a payload, a type byte and four zero length bytes, so one constant of each serves
// all the tests.
const std::string P = l::quadro('P');
const std::string F = l::quadro('F');

std::vector<Caso> casos() {
    return {
        {"texto em pedaços",
         concat({l::quadro_aberto(2), P, P, l::quadro('T', "olá "), l::quadro('T', "mundo"), F}),
         Estado::pronto, "olá mundo"},
        {"sem páginas", concat({l::quadro_aberto(0), F}), Estado::pronto, ""},
        {"falha ao abrir", l::quadro('E', "protegido por senha"), Estado::falhou,
         "protegido por senha"},
        {"falha no meio", concat({l::quadro_aberto(3), P, l::quadro('E', "x")}), Estado::falhou,
         "x"},
        {"incompleto", concat({l::quadro_aberto(2), P}), Estado::lendo, ""},
        {"cabeçalho pela metade", std::string("A\x04\0", 3), Estado::lendo, ""},
        {"tipo desconhecido", l::quadro('Z'), Estado::inválido, ""},
        {"página antes de abrir", P, Estado::inválido, ""},
        {"abre duas vezes", concat({l::quadro_aberto(0), l::quadro_aberto(0)}), Estado::inválido,
         ""},
        {"página a mais", concat({l::quadro_aberto(1), P, P}), Estado::inválido, ""},
        {"texto antes da última página", concat({l::quadro_aberto(1), l::quadro('T', "a")}),
         Estado::inválido, ""},
        {"fim antes da última página", concat({l::quadro_aberto(1), F}), Estado::inválido, ""},
        {"texto que não é UTF-8", concat({l::quadro_aberto(0), l::quadro('T', "\xC3"), F}),
         Estado::inválido, ""},
        {"motivo que não é UTF-8", l::quadro('E', "\xFF"), Estado::inválido, ""},
        {"motivo longo demais", l::quadro('E', std::string(l::máximo_motivo + 1, 'a')),
         Estado::inválido, ""},
        // The length alone condemns a frame: nothing waits for 4 GiB.
        {"pedaço longo demais", concat({l::quadro_aberto(0), std::string("T\xFF\xFF\xFF\xFF")}),
         Estado::inválido, ""},
        // Pages read as images: each told before its page, their text apart.
        {"páginas de imagem",
         concat({l::quadro_aberto(3), l::quadro_imagem(1), P, P, l::quadro_imagem(3), P,
                 l::quadro('T', "a"), l::quadro('O', "lido "), l::quadro('O', "da imagem"), F}),
         Estado::pronto, "a", "lido da imagem"},
        {"imagem sem texto lido", concat({l::quadro_aberto(1), l::quadro_imagem(1), P, F}),
         Estado::pronto, ""},
        {"falha lendo a imagem",
         concat({l::quadro_aberto(2), l::quadro_imagem(1), l::quadro('E', "x")}), Estado::falhou,
         "x"},
        {"imagem de outra página", concat({l::quadro_aberto(2), l::quadro_imagem(2)}),
         Estado::inválido, ""},
        {"imagem dita duas vezes",
         concat({l::quadro_aberto(2), l::quadro_imagem(1), l::quadro_imagem(1)}), Estado::inválido,
         ""},
        {"imagem depois da última página", concat({l::quadro_aberto(1), P, l::quadro_imagem(2)}),
         Estado::inválido, ""},
        {"texto de imagem sem imagem", concat({l::quadro_aberto(1), P, l::quadro('O', "b"), F}),
         Estado::inválido, ""},
        {"texto depois do texto de imagem",
         concat({l::quadro_aberto(1), l::quadro_imagem(1), P, l::quadro('O', "b"),
                 l::quadro('T', "a"), F}),
         Estado::inválido, ""},
        {"texto de imagem que não é UTF-8",
         concat({l::quadro_aberto(1), l::quadro_imagem(1), P, l::quadro('O', "\xC3"), F}),
         Estado::inválido, ""},
    };
}

void conferir(const Caso& caso, l::Recepção& r, Estado estado) {
    EXPECT_EQ(estado, caso.estado) << caso.nome;
    if (estado == Estado::pronto) {
        EXPECT_EQ(r.tomar_texto().vista(), caso.texto_ou_motivo) << caso.nome;
        const std::optional<saldora::utf8::TextoValido> imagens = r.tomar_texto_imagens();
        EXPECT_EQ(imagens ? std::optional<std::string>(imagens->vista()) : std::nullopt,
                  caso.imagens)
            << caso.nome;
    } else if (estado == Estado::falhou) {
        EXPECT_EQ(r.motivo(), caso.texto_ou_motivo) << caso.nome;
    }
}

TEST(ProtocoloLeitor, CadaSequenciaDaSeuEstadoDeUmaVezOuByteAByte) {
    for (const Caso& caso : casos()) {
        l::Recepção inteira;
        conferir(caso, inteira, inteira.receber(caso.bytes));

        l::Recepção aos_poucos;
        Estado estado = Estado::lendo;
        // Only the state after the last byte is compared, so a verdict reached earlier has to
        // survive the bytes that follow it. In "bytes depois do fim" the state must still move
        // from `falhou` to `inválido` on a lone "A", which is not even a whole header.
        for (const char c : caso.bytes) {
            estado = aos_poucos.receber(std::string_view(&c, 1));
        }
        conferir(caso, aos_poucos, estado);
    }
}

// A reader answers its requests in order, and one piece of its output may
// end one answer and begin the next: the answer ends at its F or E frame,
// and the rest is the next PDF's, wherever the pieces are cut.
TEST(ProtocoloLeitor, OQueVemDepoisDoFimEDoProximoPdf) {
    const std::string tres =
        concat({l::quadro_aberto(1), P, l::quadro('T', "um"), F, l::quadro('E', "dois"),
                l::quadro_aberto(0), l::quadro('T', "três"), F});
    for (const std::size_t corte : {std::size_t{1}, std::size_t{7}, tres.size()}) {
        SCOPED_TRACE("pedaços de " + std::to_string(corte));
        l::Recepção r;
        std::vector<std::string> respostas;
        for (std::size_t i = 0; i < tres.size(); i += corte) {
            std::string bytes = tres.substr(i, corte);
            while (!bytes.empty()) {
                const Estado estado = r.receber(bytes);
                bytes.clear();
                if (estado == Estado::pronto) {
                    respostas.emplace_back(r.tomar_texto().vista());
                } else if (estado == Estado::falhou) {
                    respostas.push_back("E " + r.motivo());
                } else {
                    ASSERT_EQ(estado, Estado::lendo);
                    continue;
                }
                bytes = r.tomar_sobra();
                r.recomeçar();
                EXPECT_FALSE(r.aberto());
            }
        }
        EXPECT_EQ(respostas, (std::vector<std::string>{"um", "E dois", "três"}));
        EXPECT_EQ(r.retidos(), 0u);
    }
}

// An answer that has ended takes no more bytes: they belong to a request
// of their own.
TEST(ProtocoloLeitor, DepoisDoFimNadaMaisEntra) {
    l::Recepção r;
    EXPECT_EQ(r.receber(l::quadro('E', "x")), Estado::falhou);
    EXPECT_EQ(r.receber(F), Estado::inválido);
}

// The limits of one PDF: text past its limit is too big (and what follows of
// it is not wanted), a page count past what the file can hold is the
// reader's fault.
TEST(ProtocoloLeitor, TextoEPaginasAcimaDosLimites) {
    l::Recepção r({.texto = 4, .páginas = 2});
    EXPECT_EQ(r.receber(concat({l::quadro_aberto(0), l::quadro('T', "abcd")})), Estado::lendo);
    EXPECT_EQ(r.retidos(), 4u);
    EXPECT_EQ(r.receber(concat({l::quadro('T', "e"), l::quadro('T', "mais")})),
              Estado::grande_demais);
    EXPECT_EQ(r.retidos(), 0u);

    r.recomeçar({.texto = 4, .páginas = 2});
    EXPECT_EQ(r.receber(concat({l::quadro_aberto(2), P, P, F})), Estado::pronto);
    // The text of the images counts with the text.
    r.recomeçar({.texto = 4, .páginas = 2});
    EXPECT_EQ(r.receber(concat({l::quadro_aberto(1), l::quadro_imagem(1), P, l::quadro('T', "a"),
                                l::quadro('O', "ab"), l::quadro('O', "ab")})),
              Estado::grande_demais);
    r.recomeçar({.texto = 4, .páginas = 2});
    EXPECT_EQ(r.receber(l::quadro_aberto(3)), Estado::inválido);
    r.recomeçar({.texto = 4, .páginas = 2});
    EXPECT_EQ(r.receber(l::quadro_aberto(UINT32_MAX)), Estado::inválido);
}

TEST(ProtocoloLeitor, PedidoLevaOTamanhoEmQuatroBytes) {
    // The request has no type byte: four length bytes, lowest first, then the five of the name, 9
    // in all.
    EXPECT_EQ(l::pedido("a.pdf"), std::string("\x05\0\0\0a.pdf", 9));
    // 258 is 1 × 256 + 2, so its bytes are 02 01 00 00; two different non-zero bytes would expose
    // a swapped order.
    EXPECT_EQ(l::quadro_aberto(258), std::string("A\x04\0\0\0\x02\x01\0\0", 9));
}

}  // namespace
