// The duplicate-account query of the self-registration window.
#include "banco/cadastro_duplicado.hpp"

#include "banco/consulta.hpp"

namespace saldora::banco {

// Asks the server for one account matching either column and turns the row count into the bool; a
// failed query yields the string alternative, so callers must check which one is held.
std::variant<bool, std::string> existe_cadastro(PGconn& conexao, const std::string& nome,
                                                const std::string& usuario) {
    const Resultado resultado =
        executar(conexao, "select id_usuario from usuario where nome = $1 or usuario = $2 limit 1",
                 nome, usuario);
    if (!sucesso(resultado)) {
        // Returning false here instead would read as "no duplicate".
        return texto_erro(conexao, resultado);
    }
    // With limit 1 the count is 0 or 1, even when name and login match different accounts.
    return PQntuples(resultado.get()) > 0;
}

}  // namespace saldora::banco
