// Where the connection settings live and how they are read: an INI file in
// the user's configuration folder.
#pragma once

#include <filesystem>
#include <optional>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// ~/.config/Saldora/saldora.ini on Linux, %APPDATA%\Saldora\saldora.ini on
// Windows.
std::filesystem::path caminho_configuracao_padrao();

// Reads the settings file: host, porta_bd, banco, usuario and senha, and for
// a server on the network certificado_ca (the authority's certificate file
// that its certificate is checked against) and sem_tls ("sim": reached
// without TLS, its password readable on the way; "não" or absent: TLS). On
// a missing file, a missing host or senha, a bad port, a bad sem_tls, a file
// that others can read, or a value with a NUL byte, bytes that are not UTF-8
// or more than tamanho_maximo_valor bytes, shows a warning naming the file
// and the key and returns nothing.
std::optional<DadosConexao> ler_configuracao(const std::filesystem::path& arquivo);

}  // namespace saldora::banco
