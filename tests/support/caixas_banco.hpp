// The boxes that the account store itself shows, as tests of the store and of
// the windows above it expect them.
#pragma once

#include <string>
#include <vector>

#include "common/mensagens.hpp"
#include "support/banco_teste.hpp"

namespace saldora::teste {

// The warning of a connection refused by the unreachable test server
// (servidor_inalcancavel), as the user reads it; libpq's own words are in its
// details, which sem_detalhes() leaves out of a comparison.
inline mensagens::Mensagem aviso_sem_conexao() {
    const banco::DadosConexao dados = servidor_inalcancavel();
    return {mensagens::Tipo::aviso, "Aviso do sistema",
            "Não foi possivel fazer a conexão com o banco de dados. Favor verificar!\n\nNão foi "
            "possível chegar ao servidor \"" +
                dados.host + "\" na porta " + std::to_string(dados.porta_bd) +
                ": a conexão foi recusada ou não há caminho até ele. Confira o endereço e a "
                "porta, e se o PostgreSQL está em funcionamento nesse servidor."};
}

// How a box whose text is `prefixo` and a statement the test server refused
// begins: the refusal in the user's words, then the server's own ("ERROR:  ...").
inline std::string recusa_do_servidor(const std::string& prefixo) {
    return prefixo + "o servidor \"" + servidor_inalcancavel().host +
           "\" recusou a operação. Se isso se repetir, mostre esta mensagem ao administrador do "
           "banco de dados.\n\nMensagem técnica: ERROR:  ";
}

// The messages without their details.
inline std::vector<mensagens::Mensagem> sem_detalhes(std::vector<mensagens::Mensagem> caixas) {
    for (mensagens::Mensagem& caixa : caixas) {
        caixa.detalhes.clear();
    }
    return caixas;
}

inline const mensagens::Mensagem aviso_login_incorreto{
    mensagens::Tipo::aviso, "Aviso do sistema",
    "Usuário ou senha incorretos, favor verificar e tentar fazer login novamente."};

inline const mensagens::Mensagem informacao_sem_usuarios{
    mensagens::Tipo::informacao, "Aviso dos sistema",
    "Não existe nenhum usuário cadastrado no sistema, favor entrar em contato com o "
    "administrador."};

}  // namespace saldora::teste
