// The duplicate-account query of the self-registration window.
#include "banco/contas/cadastro_duplicado.hpp"

#include "banco/conexao/consulta.hpp"
#include "banco/contas/login_texto.hpp"

namespace saldora::banco {

// Puts the login name in NFC before the query, the form salva_cli_conciliação_BD stores, while
// `nome` is compared as given. reservar_cadastro calls this once it holds its locks, so the answer
// still stands at the insert.
Resultado<bool> existe_cadastro(const Conexao& conexao, const std::string& nome,
                                const std::string& usuario) {
    const Resposta resposta =
        executar(conexao, "select id_usuario from usuario where nome = $1 or usuario = $2 limit 1",
                 nome, login_nfc(usuario));
    if (!sucesso(resposta)) {
        return Erro{Falha::recusada, texto_erro(conexao, resposta)};
    }
    return PQntuples(resposta.get()) > 0;
}

}  // namespace saldora::banco
