// Today's prints: the first recogniser that finds its print's headings in
// the folded lines gives the rows; the statements between headers and the
// proof of their balances are shared.
#include "processo/reconhecimento/extratos_atuais.hpp"

#include <algorithm>
#include <utility>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/reconhecimento/normalizacao/prova_saldo.hpp"
#include "processo/reconhecimento/periodo_extrato.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::atuais {

namespace {

using prova::Passo;

// Every balance label of today's prints, folded. The first "SALDO
// ANTERIOR" of a statement opens it; every other balance is one more to
// chain.
const std::vector<std::string_view> rótulos_saldo = {
    "SALDO ANTERIOR", "SALDO NA DATA", "SALDO ATUALIZADO", "SALDO FINAL", "SALDO ATUAL",
    "SALDO DO DIA",   "SALDO",
};

// The steps of the lines [de, até) up to the last balance of `fechamento`,
// and that balance (its line and amount).
struct Leitura {
    std::vector<Passo> passos;
    bool abre = false;
    std::optional<std::pair<std::size_t, normal::Centavos>> fechamento;
};

Leitura ler(const std::vector<std::string>& ls, std::size_t de, std::size_t até,
            const std::vector<std::string_view>& fechamento) {
    Leitura r;
    std::size_t passos_até_o_fechamento = 0;
    for (std::size_t i = de; i < até; ++i) {
        if (const std::optional<normal::LinhaSaldo> s = normal::linha_saldo(ls, i, rótulos_saldo)) {
            if (!s->valor) {
                continue;
            }
            const bool abertura = s->rótulo == "SALDO ANTERIOR" && !r.abre;
            r.abre = r.abre || abertura;
            r.passos.push_back(
                {abertura ? Passo::Tipo::abertura : Passo::Tipo::saldo, s->valor->centavos});
            if (std::find(fechamento.begin(), fechamento.end(), s->rótulo) != fechamento.end()) {
                r.fechamento = {i, s->valor->centavos};
                passos_até_o_fechamento = r.passos.size();
            }
            i += s->linhas - 1;
            continue;
        }
        if (const std::optional<normal::Lançamento> l = normal::lançamento(ls[i])) {
            r.passos.push_back(
                {l->valor.com_sinal ? Passo::Tipo::lançamento : Passo::Tipo::lançamento_sem_sinal,
                 l->valor.centavos});
            if (l->saldo) {
                r.passos.push_back({Passo::Tipo::saldo, *l->saldo});
            }
        }
    }
    // What the print lists after its closing balance (future movements, a
    // balance of today) is not the statement's.
    if (r.fechamento) {
        r.passos.resize(passos_até_o_fechamento);
    }
    return r;
}

}  // namespace

void faltou(const Impresso& impresso, std::string_view falta) {
    throw FalhaReconhecimento(std::string(impresso.extrato) + ", mas " + std::string(falta));
}

LinhasProvadas linhas_provadas(const Impresso& impresso, const std::vector<std::string>& ls,
                               const std::vector<Marca>& cabeçalhos, Prova prova) {
    if (cabeçalhos.empty()) {
        faltou(impresso, "sem o cabeçalho da conta (" + std::string(impresso.cabeçalho) + ")");
    }
    // Where each statement starts: a header, unless it repeats the account
    // of the statement before it without opening again.
    std::vector<std::size_t> inícios{0};
    for (std::size_t k = 0; k < cabeçalhos.size(); ++k) {
        const std::size_t fim = k + 1 < cabeçalhos.size() ? cabeçalhos[k + 1].posição : ls.size();
        const bool continua = k > 0 && cabeçalhos[k].valor == cabeçalhos[k - 1].valor &&
                              !ler(ls, cabeçalhos[k].posição, fim, impresso.fechamento).abre;
        if (!continua) {
            inícios.push_back(cabeçalhos[k].posição);
        }
    }
    inícios.push_back(ls.size());
    std::vector<Marca> saldos;
    std::vector<ExtratoDoImpresso> extratos;
    for (std::size_t k = 0; k + 1 < inícios.size(); ++k) {
        const Leitura l = ler(ls, inícios[k], inícios[k + 1], impresso.fechamento);
        if (!l.fechamento) {
            continue;
        }
        const bool com_lançamentos = prova == Prova::com_lançamentos;
        if (com_lançamentos && !impresso.provar) {
            faltou(impresso, "sem lançamentos que provem o saldo");
        }
        // The lines before the first header are no statement of an account.
        if (k > 0) {
            const auto cabeçalho =
                std::find_if(cabeçalhos.begin(), cabeçalhos.end(),
                             [&](const Marca& c) { return c.posição == inícios[k]; });
            extratos.push_back({inícios[k], inícios[k + 1], cabeçalho->valor});
        }
        if (impresso.provar && k > 0) {
            const prova::Resultado p = prova::provar(l.passos);
            if (p.sem_abertura) {
                faltou(impresso, "sem a linha do saldo anterior");
            }
            if (!p.provado) {
                throw FalhaReconhecimento(p.motivo);
            }
            if (com_lançamentos && p.lançamentos == 0) {
                faltou(impresso, "sem lançamentos que provem o saldo");
            }
        }
        saldos.push_back({l.fechamento->first, normal::escrever(l.fechamento->second)});
    }
    return {linhas_por_conta(impresso.extrato, impresso.origem, cabeçalhos, saldos),
            std::move(extratos)};
}

std::optional<ContasAtuais> reconhecer(std::string_view texto, Prova prova) {
    const std::vector<std::string> ls = normal::linhas(texto);
    std::optional<LinhasProvadas> linhas;
    try {
        for (const auto reconhecedor :
             {bb_conta_corrente, bb_fundos, banrisul_conta_corrente, cef_govconta}) {
            if ((linhas = reconhecedor(ls, prova))) {
                break;
            }
        }
    } catch (const regex::LimiteBusca&) {
        throw FalhaReconhecimento("o texto deste extrato é longo demais para ser conferido");
    }
    if (!linhas) {
        return std::nullopt;
    }
    // Each statement's period, from its own lines of the text as printed:
    // every print of today heads its period below the account's header.
    const std::vector<std::size_t> inícios = normal::inícios_das_linhas(texto);
    ContasAtuais contas{std::move(linhas->registros), {}};
    contas.períodos.resize(contas.registros.size());
    for (const ExtratoDoImpresso& e : linhas->extratos) {
        const std::size_t de = inícios[e.início];
        const std::size_t até = e.fim < inícios.size() ? inícios[e.fim] : texto.size();
        const std::optional<Período> período = período_do_extrato(texto.substr(de, até - de));
        for (std::size_t i = 0; período && i < contas.registros.size(); ++i) {
            if (contas.registros[i].conta_referencia == e.conta) {
                contas.períodos[i].push_back(*período);
            }
        }
    }
    return contas;
}

std::string aviso_da_prova_do_layout(int número, std::string_view texto,
                                     std::string_view saldo_da_linha) {
    std::vector<std::string_view> fechamento;
    switch (número) {
        case 1:
            fechamento = {"SALDO FINAL"};
            break;
        case 3:
            fechamento = {"SALDO"};
            break;
        case 5:
            fechamento = {"SALDO NA DATA"};
            break;
        default:
            return {};
    }
    const std::vector<std::string> ls = normal::linhas(texto);
    const Leitura l = ler(ls, 0, ls.size(), fechamento);
    if (!l.fechamento) {
        return {};
    }
    std::string motivo = prova::provar(l.passos).motivo;
    // The layouts take the balance as printed: a debit whose mark they drop
    // would go to the declaration as a credit, and a capture that runs past
    // the amount is no balance at all.
    const std::optional<normal::Valor> na_linha = normal::valor(saldo_da_linha);
    if (motivo.empty() && (!na_linha || na_linha->centavos != l.fechamento->second)) {
        const std::string final = normal::escrever(l.fechamento->second);
        motivo = "o saldo final do extrato é " +
                 (l.fechamento->second < 0 ? "devedor (" + final + ")" : final) +
                 ", e a planilha o traz como " +
                 unicode::aparar(unicode::colapsar_espaços(saldo_da_linha)) + ": confira o extrato";
    }
    return motivo;
}

std::string_view banco_citado(std::string_view texto) {
    const std::vector<std::string> ls = normal::linhas(texto);
    const auto cita = [&](std::initializer_list<std::string_view> nomes) {
        return std::any_of(ls.begin(), ls.end(), [&](const std::string& l) {
            const std::string com_bordas = " " + l + " ";
            return std::any_of(nomes.begin(), nomes.end(), [&](std::string_view n) {
                return com_bordas.find(" " + std::string(n) + " ") != std::string::npos;
            });
        });
    };
    if (cita({"BANCO DO BRASIL", "BB"})) {
        return "do BANCO DO BRASIL";
    }
    if (cita({"BANRISUL"})) {
        return "do BANRISUL";
    }
    if (cita({"CEF", "CAIXA ECONOMICA FEDERAL", "GOVCONTA"})) {
        return "da CEF";
    }
    return {};
}

}  // namespace saldora::processo::atuais
