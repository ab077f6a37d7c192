// What the outcome box of a run tells beyond its fixed text: how many PDFs
// did not enter the workbook, and, in the order a file manager shows the
// folder (see detalhes), each file that was not read or gave no row, each that holds more
// statements than its row, and each whose statement or account another file also has; the
// statements' periods when they are not of the declaration's year; and an earlier workbook kept
// beside the new one.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "processo/leitura_pasta.hpp"

namespace saldora::tela_pricipal {

class ResumoExecucao : public processo::ObservadorPasta {
public:
    void registro(const std::string& nome_arquivo, const processo::InfExtraida&) override;
    void sem_registro(const std::string& nome_arquivo) override;
    void ignorado(const std::string& nome_arquivo, const std::string& motivo) override;
    void aviso(const std::string& nome_arquivo, const std::string& aviso) override;
    void repetido(const std::string& nome_arquivo, const processo::InfExtraida& inf,
                  const std::string& aviso) override;
    void aviso_períodos(const std::string& aviso) override;
    void fora_da_regra(const std::string& nome_arquivo, const std::string& motivo) override;
    void planilha_anterior_guardada(const processo::ResultadoPlanilha& resultado) override;
    void aviso_planilha(const std::string& texto) override;

    // "3 dos 9 arquivos PDF não entraram na planilha (veja os detalhes).", or
    // empty when every PDF gave its rows; then, each on a paragraph of its
    // own, how many rows were read from page images and the periods' note.
    std::string linha_informativa() const;
    // What became of an earlier workbook kept beside the new one (and of the
    // entries carried from it), or empty.
    const std::string& linha_planilha_anterior() const { return guardada_; }
    // One line per file and note, "nome.pdf — motivo", in the order of the
    // names as a file manager shows a folder by name: by the Brazilian
    // alphabet, capitals beside small letters and accented letters beside
    // plain ones, and the numbers in a name by their value ("extrato 2.pdf"
    // before "extrato 10.pdf"); names that this order cannot tell apart
    // byte by byte, and a file's own lines as they came. Then
    // the periods' note, the earlier workbook kept because it had been
    // changed, and what of it was not carried or was carried as a value.
    std::string detalhes() const;

private:
    std::set<std::string> lidos_;
    std::size_t de_imagens_ = 0;
    // The files that gave no row, by name, and why.
    std::map<std::string, std::string> fora_;
    // The notes beside files, as they came: (file, note).
    std::vector<std::pair<std::string, std::string>> avisos_;
    std::string períodos_;
    std::string guardada_;
    std::vector<std::string> avisos_planilha_;
    std::vector<std::string> notas_;
};

}  // namespace saldora::tela_pricipal
