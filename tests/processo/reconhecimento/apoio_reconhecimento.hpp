// What the recognition tests share: the expected failure of a text that must
// not give rows, and the rows a folder of samples expects (esperado.tsv).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "processo/reconhecimento/reconhecimento.hpp"

namespace saldora::teste {

// The run's recognition fails on `texto`, with a reason that holds `motivo`.
inline void esperar_falha(std::string_view texto, const std::string& motivo) {
    try {
        const processo::ExtratoReconhecido r = processo::reconhecer_extrato(texto);
        ADD_FAILURE() << "esperava falha, vieram " << r.registros.size() << " linha(s)";
    } catch (const processo::FalhaReconhecimento& e) {
        EXPECT_NE(std::string(e.what()).find(motivo), std::string::npos) << e.what();
    }
}

// One row of a samples folder's esperado.tsv: the sample's file name and
// the columns C and E its row must have.
struct LinhaEsperada {
    std::string arquivo;
    std::string coluna_c;
    std::string coluna_e;
};

// The rows of `pasta`/esperado.tsv, its header left out; none when the file
// cannot be read.
inline std::vector<LinhaEsperada> linhas_esperadas(const std::string& pasta) {
    std::ifstream tsv(pasta + "/esperado.tsv");
    std::vector<LinhaEsperada> linhas;
    std::string linha;
    std::getline(tsv, linha);
    while (std::getline(tsv, linha)) {
        std::istringstream campos(linha);
        LinhaEsperada l;
        std::getline(campos, l.arquivo, '\t');
        std::getline(campos, l.coluna_c, '\t');
        std::getline(campos, l.coluna_e, '\t');
        linhas.push_back(std::move(l));
    }
    return linhas;
}

}  // namespace saldora::teste
