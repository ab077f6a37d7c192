// Statement recognition: the marker list decides the layout, whose searches
// then take the account reference and the balance.
#include "processo/reconhecimento/reconhecimento.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/extratos_atuais.hpp"
#include "processo/reconhecimento/layouts_extrato.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo {

namespace {

using regex::Padrão;

// The markers of the layout table compiled once, in search order.
const std::vector<Padrão>& marcadores() {
    static const std::vector<Padrão> m = [] {
        std::vector<Padrão> v;
        for (const layouts::Layout& layout : layouts::tabela()) {
            v.emplace_back(layout.marcador, Padrão::Modo::normal);
        }
        return v;
    }();
    return m;
}

// The layout of a valid UTF-8 text and its marker text (trimmed). The list
// order decides, not the place in the text: the first marker found anywhere
// selects its layout and the later ones are not searched.
std::pair<std::size_t, std::string> escolher_layout(std::string_view texto) {
    for (std::size_t i = 0; i < marcadores().size(); ++i) {
        std::optional<regex::Casamento> casamento;
        try {
            casamento = marcadores()[i].buscar(texto);
        } catch (const regex::LimiteBusca&) {
            throw FalhaReconhecimento("marcador não encontrado (limite de busca atingido)");
        }
        if (casamento) {
            return {i, unicode::aparar(casamento->grupo(0))};
        }
    }
    throw FalhaReconhecimento("nenhum layout reconhecido");
}

// The reason of a layout's failure ("layout 5: saldo não encontrado") in
// the accountant's words: the bank of the layout's label and what the
// statement lacks.
std::string motivo_do_layout(std::string_view origem, std::string_view falha) {
    const std::string_view banco = origem.substr(0, origem.find(" - "));
    const std::string extrato =
        std::string(banco == "CEF" ? "extrato da " : "extrato do ") + std::string(banco) + ", mas ";
    const std::string_view o_que = falha.substr(falha.find(": ") + 2);
    if (o_que.find("limite de busca") != std::string_view::npos) {
        return extrato + "o seu texto é longo demais para ser conferido";
    }
    if (o_que.starts_with("saldo")) {
        return extrato + "sem a linha do saldo final";
    }
    if (o_que.starts_with("agência")) {
        return extrato + "sem a linha da agência";
    }
    if (o_que.starts_with("número da conta")) {
        return extrato + "sem o número da conta (com o dígito depois do hífen)";
    }
    return extrato + "sem a linha da conta";
}

// "traz 3 extratos de <conta>; foi usado o saldo do último (12/2025)".
std::string aviso_do_último(std::size_t extratos, const InfExtraida& registro,
                            const std::optional<Período>& período) {
    return "traz " + std::to_string(extratos) + " extratos de " +
           registro.conta_referencia.value_or("") + "; foi usado o saldo do último" +
           (período ? " (" + período->mês_ano() + ")" : std::string());
}

// How many different periods `períodos` names.
std::size_t quantos_distintos(const std::vector<Período>& períodos) {
    std::vector<std::string> distintos;
    for (const Período& p : períodos) {
        if (std::find(distintos.begin(), distintos.end(), p.texto) == distintos.end()) {
            distintos.push_back(p.texto);
        }
    }
    return distintos.size();
}

// One complete statement of a text: its record and its period.
struct Completo {
    InfExtraida registro;
    std::optional<Período> período;
};

// The complete statements (account and balance both there) of a text of
// the layout, in text order.
std::vector<Completo> completos(std::size_t layout, std::string_view texto,
                                std::string_view marcador) {
    std::vector<Completo> lista;
    for (const std::string& extrato : layouts::extratos_do_texto(layout, texto)) {
        try {
            std::optional<InfExtraida> r = layouts::extrair(layout, extrato, marcador);
            if (r && r->conta_referencia && r->saldo) {
                lista.push_back({std::move(*r), período_do_extrato(extrato)});
            }
        } catch (const FalhaReconhecimento&) {
            // An incomplete part is no statement.
        }
    }
    return lista;
}

// The latest statement of each account, in order of first appearance: the
// one whose period ends last when every statement of the account has a
// period, the last in the text otherwise (and among equal periods).
ExtratoReconhecido últimos_por_conta(std::vector<Completo> lista) {
    ExtratoReconhecido r;
    std::vector<std::size_t> quantos;
    for (Completo& c : lista) {
        std::size_t i = 0;
        while (i < r.registros.size() &&
               r.registros[i].conta_referencia != c.registro.conta_referencia) {
            ++i;
        }
        if (i == r.registros.size()) {
            r.registros.push_back(std::move(c.registro));
            r.períodos.push_back(std::move(c.período));
            quantos.push_back(1);
            continue;
        }
        ++quantos[i];
        const std::optional<Período>& atual = r.períodos[i];
        const bool sem_período = !atual || !c.período;
        if (sem_período || !termina_antes(*c.período, *atual)) {
            r.registros[i] = std::move(c.registro);
            // Once one statement has no period, the text order decides.
            r.períodos[i] = sem_período ? std::nullopt : std::move(c.período);
        }
    }
    for (std::size_t i = 0; i < r.registros.size(); ++i) {
        if (quantos[i] > 1) {
            r.aviso += (r.aviso.empty() ? "" : "; ") +
                       aviso_do_último(quantos[i], r.registros[i], r.períodos[i]);
        }
    }
    return r;
}

void exigir_utf8(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("texto não é UTF-8 válido");
    }
}

// reconhecer_extrato on a text known to be UTF-8.
ExtratoReconhecido reconhecer_utf8(std::string_view texto) {
    ExtratoReconhecido r;
    // Why the six layouts left the text out, in the accountant's words;
    // empty when no marker of theirs is in it.
    std::string motivo_dos_seis;
    try {
        const auto [layout, marcador] = escolher_layout(texto);
        try {
            std::optional<InfExtraida> registro = layouts::extrair(layout, texto, marcador);
            if (!registro) {
                return r;
            }
            const std::size_t marcas = layouts::extratos_no_texto(layout, texto);
            std::vector<Completo> lista;
            if (marcas > 1) {
                lista = completos(layout, texto, marcador);
            }
            if (lista.size() > 1) {
                return últimos_por_conta(std::move(lista));
            }
            if (marcas > 1 && lista.empty()) {
                // The marks repeat, but no part of the text is a statement
                // of its own: what was read may not be the latest.
                r.aviso = "traz " + std::to_string(marcas) + " extratos; foi lido o primeiro";
            } else {
                r.aviso = atuais::aviso_da_prova_do_layout(layouts::tabela()[layout].número, texto,
                                                           registro->saldo.value_or(""));
            }
            r.períodos.push_back(lista.empty() ? período_do_extrato(texto) : lista.front().período);
            r.registros.push_back(std::move(*registro));
            return r;
        } catch (const FalhaReconhecimento& e) {
            motivo_dos_seis = motivo_do_layout(layouts::tabela()[layout].origem, e.what());
        }
    } catch (const FalhaReconhecimento&) {
    }
    std::optional<atuais::ContasAtuais> atuais = atuais::reconhecer(texto);
    if (atuais) {
        r.registros = std::move(atuais->registros);
        // Today's prints give each account the balance of its last statement
        // in the text; of one account, each statement heads its own period
        // (a heading repeated on a statement's pages repeats its period).
        if (r.registros.size() == 1) {
            const std::vector<Período> períodos = períodos_do_texto(texto);
            const std::size_t distintos = quantos_distintos(períodos);
            if (!períodos.empty()) {
                r.períodos.push_back(períodos.back());
            }
            if (distintos > 1) {
                r.aviso = aviso_do_último(distintos, r.registros[0], r.períodos[0]);
            }
            return r;
        }
        // Of several accounts, each account's own statements count.
        for (std::size_t i = 0; i < r.registros.size(); ++i) {
            const std::vector<Período>& seus = atuais->períodos[i];
            const std::size_t distintos = quantos_distintos(seus);
            if (distintos > 1) {
                r.aviso += (r.aviso.empty() ? "" : "; ") +
                           aviso_do_último(distintos, r.registros[i], seus.back());
            }
        }
        return r;
    }
    if (!motivo_dos_seis.empty()) {
        throw FalhaReconhecimento(motivo_dos_seis);
    }
    const std::string_view banco = atuais::banco_citado(texto);
    if (!banco.empty()) {
        throw FalhaReconhecimento("extrato " + std::string(banco) +
                                  ", mas sem o título de um extrato que o Saldora conheça "
                                  "(conta corrente ou fundo de investimento)");
    }
    throw FalhaReconhecimento(
        "não é um extrato da CEF, do BANCO DO BRASIL nem do BANRISUL que o Saldora conheça");
}

}  // namespace

std::optional<InfExtraida> extrair_informação(std::string_view texto) {
    exigir_utf8(texto);
    const auto [layout, marcador] = escolher_layout(texto);
    return layouts::extrair(layout, texto, marcador);
}

ExtratoReconhecido reconhecer_extrato(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("o texto deste PDF não pode ser lido (não é UTF-8 válido)");
    }
    return reconhecer_utf8(texto);
}

ExtratoReconhecido reconhecer_extrato(const utf8::TextoValido& texto) {
    return reconhecer_utf8(texto.vista());
}

std::optional<ExtratoReconhecido> reconhecer_de_imagem(const utf8::TextoValido& texto) {
    // Only spaces are added between ASCII bytes, so the text stays valid UTF-8.
    const std::string separado = normal::separar_palavras_de_números(texto.vista());
    std::optional<atuais::ContasAtuais> atuais;
    try {
        atuais = atuais::reconhecer(separado, atuais::Prova::com_lançamentos);
    } catch (const FalhaReconhecimento&) {
        throw FalhaReconhecimento(motivo_imagem_sem_prova);
    }
    if (!atuais) {
        if (!atuais::banco_citado(separado).empty()) {
            throw FalhaReconhecimento(motivo_imagem_sem_prova);
        }
        return std::nullopt;
    }
    // Each row with the period of its account's last statement.
    ExtratoReconhecido r;
    r.registros = std::move(atuais->registros);
    for (std::size_t i = 0; i < r.registros.size(); ++i) {
        r.registros[i].lido_de_imagem = true;
        const std::vector<Período>& seus = atuais->períodos[i];
        r.períodos.push_back(seus.empty() ? std::nullopt : std::optional<Período>(seus.back()));
    }
    return r;
}

}  // namespace saldora::processo
