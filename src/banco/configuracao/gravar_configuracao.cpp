// Writes the settings file; see gravar_configuracao.hpp.
#include "banco/configuracao/gravar_configuracao.hpp"

#include <sstream>
#include <system_error>

#include "banco/configuracao/arquivo_privado.hpp"
#include "banco/configuracao/valores_brutos.hpp"

namespace saldora::banco {
namespace {

// A value in double quotes with \ and " escaped, as the INI reader unquotes
// it; a leading @ doubled, since the reader takes one away.
std::string citar(const std::string& valor) {
    std::string citado = "\"";
    if (valor.starts_with('@')) {
        citado += '@';
    }
    for (const char c : valor) {
        if (c == '\\' || c == '"') {
            citado += '\\';
        }
        citado += c;
    }
    return citado + '"';
}

}  // namespace

std::optional<std::string> texto_configuracao(const DadosConexao& dados) {
    if (dados.host.empty() || dados.senha.empty() || dados.porta_bd < 1 || dados.porta_bd > 65535) {
        return std::nullopt;
    }
    const std::string porta = std::to_string(dados.porta_bd);
    std::string texto;
    for (const auto& [chave, valor] :
         {std::pair{"host", citar(dados.host)}, std::pair{"porta_bd", porta},
          std::pair{"banco", citar(dados.banco)}, std::pair{"usuario", citar(dados.usuario)},
          std::pair{"senha", citar(dados.senha)}}) {
        if (valor.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        texto += std::string(chave) + '=' + valor + '\n';
    }
    std::istringstream linhas(texto);
    if (primeiro_valor_recusado(linhas)) {
        return std::nullopt;
    }
    return texto;
}

bool gravar_configuracao(const std::filesystem::path& arquivo, const DadosConexao& dados) {
    const std::optional<std::string> texto = texto_configuracao(dados);
    if (!texto) {
        return false;
    }
    std::error_code falha;
    std::filesystem::create_directories(arquivo.parent_path(), falha);
    return !falha && gravar_arquivo_privado(arquivo, *texto);
}

}  // namespace saldora::banco
