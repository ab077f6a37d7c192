// Inside banco: what a failure means for the person at the desktop, in
// Portuguese, naming the server of the settings and saying what to do; the
// words of libpq, the server or the system come after it, never alone.
#pragma once

#include <string>
#include <string_view>

#include "banco/configuracao/dados_conexao.hpp"
#include "banco/conexao/teste_conexao.hpp"

namespace saldora::banco {

// The warning after a connection that could not be made: in `texto` the
// program's own sentence, then what happened and what to do; in `detalhes`
// the words of libpq or the server, if any.
struct AvisoConexao {
    std::string texto;
    std::string detalhes;
};
AvisoConexao aviso_falha_conexao(const ResultadoTesteConexao& falha, const DadosConexao& dados);

// A failed statement in the user's words: `sqlstate` is the server's code
// (empty when none came), `perdida` says that the connection is gone, and
// `mensagem` is libpq's text of the failure.
std::string explicar_erro_comando(std::string_view sqlstate, bool perdida,
                                  std::string_view mensagem, const DadosConexao& dados);

// The sentence that ends a text with the technical words, or nothing when
// there are none.
std::string mensagem_tecnica(std::string_view mensagem);

}  // namespace saldora::banco
