// salva_cli_conciliação_BD: inserts a new account, its password as a hash,
// unless an account already has its name or login name.
#include <optional>
#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "banco/contas/login_unico.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

void mostrar_erro(std::string_view texto) {
    mensagens::erro("Aviso do sistema",
                    "Ocorreu um problema para salvar o cliente.\n" + std::string(texto));
}

}  // namespace

Resultado<> salva_cli_conciliação_BD(const std::string& nome_cliente, const std::string& login,
                                     const std::string& senha) {
    const std::string usuario = login_nfc(login);
    // The hash (about a tenth of a second of work) comes before the
    // connection, so no server connection waits on it.
    const std::optional<std::string> hash = gerar_hash_senha(senha);
    if (!hash) {
        mostrar_erro("não foi possível proteger a senha (memória insuficiente).");
        return Falha::recusada;
    }
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return Falha::sem_resultado;
    }
    return escrever(
        conexao, "insert into usuario (nome, usuario, senha) values ($1, $2, $3)", mostrar_erro,
        [&] { return reservar_cadastro(conexao, nome_cliente, usuario); }, nome_cliente, usuario,
        *hash);
}

}  // namespace saldora::banco
