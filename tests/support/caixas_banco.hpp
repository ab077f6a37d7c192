// The boxes that the account store itself shows, as tests of the store and of
// the windows above it expect them.
#pragma once

#include "common/mensagens.hpp"

namespace saldora::teste {

inline const mensagens::Mensagem aviso_sem_conexao{
    mensagens::Tipo::aviso, "Aviso do sistema",
    "Não foi possivel fazer a conexão com o banco de dados. Favor verificar!"};

inline const mensagens::Mensagem aviso_login_incorreto{
    mensagens::Tipo::aviso, "Aviso do sistema",
    "Usuário ou senha incorretos, favor verificar e tentar fazer login novamente."};

inline const mensagens::Mensagem informacao_sem_usuarios{
    mensagens::Tipo::informacao, "Aviso dos sistema",
    "Não existe nenhum usuário cadastrado no sistema, favor entrar em contato com o "
    "administrador."};

}  // namespace saldora::teste
