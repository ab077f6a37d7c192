// What the recognition tests expect of a text that must not give rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

}  // namespace saldora::teste
