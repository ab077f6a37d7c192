// The outcome box's count and details of a run.
#include "tela_pricipal/resumo_execucao.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCollator>
#include <QLocale>
#include <QString>

#include "processo/planilha/planilha.hpp"

namespace saldora::tela_pricipal {

namespace {

// Sorts (name, line) pairs by name as a file manager lists a folder (see
// detalhes), keeping the order of a name's own lines.
void ordenar_como_na_pasta(std::vector<std::pair<std::string, std::string>>& linhas) {
    // The collator is fixed to Brazilian Portuguese, so the order does not follow the system's
    // language. Numeric mode compares runs of digits as numbers: "extrato2" comes before
    // "extrato10".
    QCollator ordem{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    ordem.setNumericMode(true);
    std::stable_sort(linhas.begin(), linhas.end(), [&ordem](const auto& a, const auto& b) {
        const int comparação =
            ordem.compare(QString::fromStdString(a.first), QString::fromStdString(b.first));
        // Different names can collate as equal; comparing their bytes then keeps each file's lines
        // together instead of interleaved. Only identical names tie, and the stable sort leaves
        // those in insertion order.
        return comparação != 0 ? comparação < 0 : a.first < b.first;
    });
}

}  // namespace

void ResumoExecucao::registro(const std::string& nome_arquivo, const processo::InfExtraida& inf) {
    // The run fills this object on its worker thread, and the window reads the totals only after
    // joining that thread, so the members need no lock.
    lidos_.insert(nome_arquivo);
    if (inf.lido_de_imagem) {
        ++de_imagens_;
    }
}

void ResumoExecucao::sem_registro(const std::string& nome_arquivo) {
    // Keyed by file name: a later reason for the same file replaces the earlier one, and the file
    // still counts once.
    fora_[nome_arquivo] =
        "é extrato de um fundo que não entra na declaração (dos fundos do BANRISUL, só o FI "
        "RENDA FIXA CURTO PRAZO entra)";
}

void ResumoExecucao::ignorado(const std::string& nome_arquivo, const std::string& motivo) {
    fora_[nome_arquivo] = motivo;
}

void ResumoExecucao::aviso(const std::string& nome_arquivo, const std::string& aviso) {
    // A warning alone does not count the file as left out; one file may gather several.
    avisos_.emplace_back(nome_arquivo, aviso);
}

// The file entered the workbook, through the row of the file it repeats.
void ResumoExecucao::repetido(const std::string& nome_arquivo, const processo::InfExtraida&,
                              const std::string& aviso) {
    lidos_.insert(nome_arquivo);
    avisos_.emplace_back(nome_arquivo, aviso);
}

void ResumoExecucao::aviso_períodos(const std::string& aviso) { períodos_ = aviso; }

void ResumoExecucao::fora_da_regra(const std::string& nome_arquivo, const std::string& motivo) {
    fora_[nome_arquivo] = motivo;
}

void ResumoExecucao::planilha_anterior_guardada(const processo::ResultadoPlanilha& resultado) {
    guardada_ = processo::aviso_planilha_anterior(resultado);
    notas_ = resultado.notas;
}

void ResumoExecucao::aviso_planilha(const std::string& texto) { avisos_planilha_.push_back(texto); }

std::string ResumoExecucao::linha_informativa() const {
    std::string texto;
    if (!fora_.empty()) {
        // With 2 files left out and 10 read this gives "2 dos 12". The total is right only while
        // no name is in both containers.
        texto = std::to_string(fora_.size()) + " dos " +
                std::to_string(fora_.size() + lidos_.size()) +
                " arquivos PDF não entraram na planilha (veja os detalhes).";
    }
    if (const std::string imagens = processo::texto_linhas_de_imagens(de_imagens_);
        !imagens.empty()) {
        // The blank line goes in only between paragraphs, so a text whose first part is missing
        // does not start with one.
        texto += (texto.empty() ? "" : "\n\n") + imagens;
    }
    if (!períodos_.empty()) {
        texto += (texto.empty() ? "" : "\n\n") + períodos_;
    }
    return texto;
}

std::string ResumoExecucao::detalhes() const {
    std::vector<std::pair<std::string, std::string>> linhas(fora_.begin(), fora_.end());
    // Appended after the exclusion reasons, so that the stable sort puts a file's reason ahead of
    // its warnings.
    linhas.insert(linhas.end(), avisos_.begin(), avisos_.end());
    ordenar_como_na_pasta(linhas);
    std::string texto;
    for (const auto& [nome, motivo] : linhas) {
        if (!texto.empty()) {
            texto += '\n';
        }
        texto += nome + " — " + motivo;
    }
    for (const std::string& aviso : avisos_planilha_) {
        texto += (texto.empty() ? "" : "\n") + aviso;
    }
    // Either string is empty when the run had nothing to report; skipping it avoids a blank line
    // in the details.
    for (const std::string& nota : {períodos_, guardada_}) {
        if (!nota.empty()) {
            texto += (texto.empty() ? "" : "\n") + nota;
        }
    }
    for (const std::string& nota : notas_) {
        texto += (texto.empty() ? "" : "\n") + nota;
    }
    return texto;
}

}  // namespace saldora::tela_pricipal
