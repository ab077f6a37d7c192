// The table of the six layouts and the extraction of one layout's record.
#include "processo/reconhecimento/layouts_extrato.hpp"

#include <string>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::layouts {

// The searches of one layout compiled, and the record they compose.
class Buscas {
public:
    Buscas(const Layout& layout, const std::vector<regex::Padrão>& padrões)
        : layout_(layout), padrões_(padrões) {}

    // Search `i` of the layout in `assunto`: the text it takes, or
    // FalhaReconhecimento with the search's failure text.
    std::string_view buscar(std::size_t i, std::string_view assunto) const {
        const Busca& busca = layout_.buscas.at(i);
        std::optional<regex::Casamento> casamento;
        try {
            casamento = padrões_.at(i).buscar(assunto);
        } catch (const regex::LimiteBusca&) {
            falhar(std::string(busca.o_que) + " (limite de busca atingido)");
        }
        if (!casamento) {
            falhar(busca.o_que);
        }
        return casamento->grupo(busca.inteira ? 0 : 1);
    }

    [[noreturn]] void falhar(std::string_view motivo) const {
        throw FalhaReconhecimento("layout " + std::to_string(layout_.número) + ": " +
                                  std::string(motivo));
    }

    // The record of every layout: `conta_referencia` only when the layout's
    // rule allows it, `saldo` (apostrophes removed) only when the balance is
    // non-empty.
    InfExtraida compor(std::optional<std::string> referência, std::string_view saldo) const {
        InfExtraida r;
        r.origem = std::string(layout_.origem);
        r.conta_referencia = std::move(referência);
        if (!saldo.empty()) {
            r.saldo = std::string(saldo);
            std::erase(*r.saldo, '\'');
        }
        return r;
    }

private:
    const Layout& layout_;
    const std::vector<regex::Padrão>& padrões_;
};

namespace {

using unicode::aparar;

// The agency, "/", and the account; set only when the agency is non-empty.
std::optional<std::string> agência_e_conta(std::string_view agência, std::string_view conta) {
    if (agência.empty()) {
        return std::nullopt;
    }
    return std::string(agência) + "/" + std::string(conta);
}

// The reference itself; set only when it is non-empty.
std::optional<std::string> não_vazia(std::string referência) {
    if (referência.empty()) {
        return std::nullopt;
    }
    return referência;
}

// The flags of a search, by name: "." also covers line feeds or not, and
// the first occurrence of the opening decides (see Busca).
constexpr bool ponto_total = true;
constexpr bool ponto_normal = false;
constexpr bool primeira_decide = true;

// Layouts 3 and 4: the account number, searched in the account.
constexpr Busca número_conta{.o_que = "número da conta não encontrado",
                             .abertura = "",
                             .resto = R"(^([^-\n]+)-.)",
                             .inteira = true};

// Layout 5 reads its balance from a window: at most 300 characters before
// the end marker, then the end marker itself.
constexpr std::string_view fim_l5 = "----------------------- EMITIDO";
constexpr std::size_t antes_do_fim_l5 = 300;

// Layout 6 takes the agency and the account after this header.
constexpr std::string_view cabeçalho_l6 = "NOME CLIENTE AGENCIA CONTA CORRENTE CODIGO CPF/CNPJ ";

// Layout 6 is read only for this fund.
constexpr std::string_view nome_fundo_l6 = "FI RENDA FIXA CURTO PRAZO";

using Registro = std::optional<InfExtraida>;

}  // namespace

const std::vector<Layout>& tabela() {
    // Layout 5's balance runs up to the line feed right before its end marker.
    static const std::string saldo_l5 = "(.*?)\n" + std::string(fim_l5);
    static const std::vector<Layout> layouts = {
        {
            .número = 1,
            .marcador = "GOVCONT A CAIXA",
            .origem = "CEF - CONTA CORRENTE - ",
            .por_extrato = "GOVCONT A CAIXA",
            .buscas =
                {
                    {"conta de referência não encontrada", R"(Conta R eferência:)",
                     R"(\s*([^\n]+))"},
                    {"saldo não encontrado", "SALDO FINAL", R"(\s*([\d,.]+))"},
                },
            .extrair = [](const Buscas& b, std::string_view texto, std::string_view) -> Registro {
                std::string referência = aparar(b.buscar(0, texto));
                const std::string saldo = aparar(b.buscar(1, texto));
                return b.compor(não_vazia(std::move(referência)), saldo);
            },
        },
        {
            .número = 2,
            .marcador = "Extrato Fundo de Investimento",
            .origem = "CEF - FIC PRATICO RENDA FIXA CURTO - ",
            .por_extrato = "Extrato Fundo de Investimento",
            .buscas =
                {
                    {"conta de referência não encontrada", "Conta Corrente", "(.*?)Mês/Ano",
                     ponto_total, primeira_decide},
                    {"saldo não encontrado", R"(Saldo Bruto\*)", R"(\s+(.*?)\s+C)"},
                },
            .extrair = [](const Buscas& b, std::string_view texto, std::string_view) -> Registro {
                std::string referência = aparar(b.buscar(0, texto));
                const std::string saldo = aparar(b.buscar(1, texto));
                // A reference printed over several lines is joined with nothing
                // between them.
                std::erase(referência, '\n');
                return b.compor(não_vazia(std::move(referência)), saldo);
            },
        },
        {
            .número = 3,
            .marcador = "Extrato de Conta Corrente",
            .origem = "BANCO DO BRASIL - CONTA CORRENTE - ",
            .por_extrato = "Extrato de Conta Corrente",
            .buscas =
                {
                    {"agência não encontrada", "Cliente - Conta atual\nAgência ",
                     "(.*?)\nConta corrente", ponto_total, primeira_decide},
                    {"conta não encontrada", "Conta corrente ", "(.*?)\nPeríodo do extrato",
                     ponto_total, primeira_decide},
                    {"saldo não encontrado", "999 S A L D O ", "(.*?) C", ponto_total,
                     primeira_decide},
                    número_conta,
                },
            // Nothing in this layout is trimmed: spaces in the captures stay.
            .extrair = [](const Buscas& b, std::string_view texto, std::string_view) -> Registro {
                const std::string_view agência = b.buscar(0, texto);
                const std::string_view conta = b.buscar(1, texto);
                const std::string_view saldo = b.buscar(2, texto);
                const std::string_view número = b.buscar(3, conta);
                return b.compor(agência_e_conta(agência, número), saldo);
            },
        },
        {
            .número = 4,
            .marcador = "- Investimentos Fundos -",
            .origem = "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ",
            .por_extrato = "- Investimentos Fundos -",
            .buscas =
                {
                    {"agência não encontrada", "Cliente\nAgência ", "(.*?)\nConta", ponto_total,
                     primeira_decide},
                    {"conta não encontrada", "Conta ", "(.*?)\nMês/ano referência", ponto_total,
                     primeira_decide},
                    {"saldo não encontrado", "SALDO ATUAL =", "(.*?)Valor da Cota", ponto_total,
                     primeira_decide},
                    número_conta,
                },
            .extrair = [](const Buscas& b, std::string_view texto, std::string_view) -> Registro {
                const std::string agência = aparar(b.buscar(0, texto));
                const std::string conta = aparar(b.buscar(1, texto));
                const std::string saldo = aparar(b.buscar(2, texto));
                const std::string_view número = b.buscar(3, conta);
                return b.compor(agência_e_conta(agência, número), saldo);
            },
        },
        {
            .número = 5,
            .marcador = "- MOVIMENTOS DA CONTA CORRENTE -",
            .origem = "BANRISUL - CONTA CORRENTE - ",
            .por_extrato = fim_l5,
            .buscas =
                {
                    {"agência não encontrada", "B A N R I S U L\nAGENCIA:", "(.*?)-", ponto_total,
                     primeira_decide},
                    {"conta não encontrada", "CONTA..:", "(.*?)\nNOME...:", ponto_total,
                     primeira_decide},
                    // In the balance window.
                    {"saldo não encontrado", "SALDO NA DATA", saldo_l5, ponto_total,
                     primeira_decide},
                },
            .extrair = [](const Buscas& b, std::string_view texto, std::string_view) -> Registro {
                const std::string agência = aparar(b.buscar(0, texto));
                const std::string conta = aparar(b.buscar(1, texto));
                const std::size_t fim = texto.find(fim_l5);
                if (fim == std::string_view::npos) {
                    b.falhar("saldo não encontrado (sem marca de fim)");
                }
                const std::size_t início = unicode::recuar_caracteres(texto, fim, antes_do_fim_l5);
                const std::string janela =
                    aparar(texto.substr(início, fim + fim_l5.size() - início));
                const std::string saldo = aparar(b.buscar(2, janela));
                return b.compor(agência_e_conta(agência, conta), saldo);
            },
        },
        {
            .número = 6,
            .marcador = R"(FI\sREND[^\n]+)",
            .origem = "BANRISUL - FI RENDA FIXA CURTO PRAZO - ",
            // In the whitespace-collapsed text.
            .por_extrato = cabeçalho_l6,
            .por_extrato_colapsado = true,
            // In the whitespace-collapsed text: no line feeds, so "." covers any
            // character of it.
            .buscas =
                {
                    {"agência não encontrada", cabeçalho_l6, R"(.*? (\d+) \d+)", ponto_normal,
                     primeira_decide},
                    {"conta não encontrada", cabeçalho_l6, R"(.*? (\d+\.\d+\.\d+-\d+))",
                     ponto_normal, primeira_decide},
                    {"saldo não encontrado", "SALDO ATUAL ",
                     R"(.*? (\d{1,3}(?:\.\d{3})*(?:,\d{2})))", ponto_normal, primeira_decide},
                },
            .extrair = [](const Buscas& b, std::string_view texto,
                          std::string_view marcador) -> Registro {
                // The name test: upper-cased and blanked, the marker line must
                // read as the fund's name; another fund's statement gives nothing.
                static const std::string nome_fundo =
                    unicode::branquear(unicode::maiúsculas(nome_fundo_l6));
                if (unicode::branquear(unicode::maiúsculas(marcador)) != nome_fundo) {
                    return std::nullopt;
                }
                const std::string limpo = unicode::colapsar_espaços(texto);
                const std::string agência = aparar(b.buscar(0, limpo));
                const std::string conta = aparar(b.buscar(1, limpo));
                const std::string saldo = aparar(b.buscar(2, limpo));
                // Layout 6 also needs the account itself to be non-empty.
                return b.compor(conta.empty() ? std::nullopt : agência_e_conta(agência, conta),
                                saldo);
            },
        },
    };
    return layouts;
}

namespace {

regex::Padrão compilar(const Busca& busca) {
    std::string texto(busca.abertura);
    if (busca.primeira_decide) {
        texto += "(*COMMIT)";
    }
    texto += busca.resto;
    return regex::Padrão(
        texto, busca.ponto_total ? regex::Padrão::Modo::ponto_total : regex::Padrão::Modo::normal);
}

// Every layout's searches compiled once, on first use, in table order.
const std::vector<std::vector<regex::Padrão>>& compilados() {
    static const std::vector<std::vector<regex::Padrão>> todos = [] {
        std::vector<std::vector<regex::Padrão>> v;
        for (const Layout& layout : tabela()) {
            std::vector<regex::Padrão>& padrões = v.emplace_back();
            for (const Busca& busca : layout.buscas) {
                padrões.push_back(compilar(busca));
            }
        }
        return v;
    }();
    return todos;
}

}  // namespace

std::size_t extratos_no_texto(std::size_t índice, std::string_view texto) {
    const Layout& layout = tabela().at(índice);
    std::string limpo;
    if (layout.por_extrato_colapsado) {
        limpo = unicode::colapsar_espaços(texto);
        texto = limpo;
    }
    std::size_t n = 0;
    for (std::size_t p = texto.find(layout.por_extrato); p != std::string_view::npos;
         p = texto.find(layout.por_extrato, p + layout.por_extrato.size())) {
        ++n;
    }
    return n;
}

namespace {

// The searches before the balance find the account header in `parte`.
bool tem_cabeçalho(std::size_t índice, std::string_view parte) {
    const Layout& layout = tabela().at(índice);
    const std::vector<regex::Padrão>& padrões = compilados().at(índice);
    for (std::size_t i = 0; i < layout.buscas.size(); ++i) {
        if (layout.buscas[i].o_que.starts_with("saldo")) {
            return true;
        }
        try {
            if (!padrões[i].buscar(parte)) {
                return false;
            }
        } catch (const regex::LimiteBusca&) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> extratos_do_texto(std::size_t índice, std::string_view texto) {
    const Layout& layout = tabela().at(índice);
    std::string limpo;
    if (layout.por_extrato_colapsado) {
        limpo = unicode::colapsar_espaços(texto);
        texto = limpo;
    }
    // Layout 5's statements end with it; the others' open with it.
    const bool no_fim = layout.por_extrato == fim_l5;
    std::vector<std::size_t> cortes;
    for (std::size_t p = texto.find(layout.por_extrato); p != std::string_view::npos;
         p = texto.find(layout.por_extrato, p + layout.por_extrato.size())) {
        cortes.push_back(no_fim ? p + layout.por_extrato.size() : p);
    }
    // What stands before the first statement's marker is part of it, and so
    // is what follows the last statement's end.
    if (no_fim || cortes.empty()) {
        cortes.insert(cortes.begin(), 0);
    } else {
        cortes.front() = 0;
    }
    if (cortes.back() < texto.size()) {
        cortes.push_back(texto.size());
    }
    std::vector<std::string> extratos;
    for (std::size_t i = 0; i + 1 < cortes.size(); ++i) {
        const std::string_view parte = texto.substr(cortes[i], cortes[i + 1] - cortes[i]);
        if (extratos.empty() || tem_cabeçalho(índice, parte)) {
            extratos.emplace_back(parte);
        } else {
            extratos.back() += parte;
        }
    }
    return extratos;
}

std::optional<InfExtraida> extrair(std::size_t índice, std::string_view texto,
                                   std::string_view marcador) {
    const Layout& layout = tabela().at(índice);
    return layout.extrair(Buscas(layout, compilados().at(índice)), texto, marcador);
}

}  // namespace saldora::processo::layouts
