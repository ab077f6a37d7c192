// Writes the connection settings file that ler_configuracao reads: the five
// keys (and certificado_ca and sem_tls when set), each value quoted so that
// the reader gives it back unchanged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// The file's text for `dados`; nothing when a value could not be read back
// as it is (empty host or password, a port outside 1 to 65535, a line break,
// or what the reader refuses: a NUL byte, bytes that are not UTF-8, a value
// too long).
std::optional<std::string> texto_configuracao(const DadosConexao& dados);

// Writes that text to `arquivo` (making its folder), owner-only and at once
// (gravar_arquivo_privado); false, writing nothing, when the text cannot be
// made or the file could not be written.
bool gravar_configuracao(const std::filesystem::path& arquivo, const DadosConexao& dados);

}  // namespace saldora::banco
