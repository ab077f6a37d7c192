// Writes the settings file; see gravar_configuracao.hpp.
#include "banco/configuracao/gravar_configuracao.hpp"

#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "banco/configuracao/arquivo_privado.hpp"
#include "banco/configuracao/valores_brutos.hpp"

namespace saldora::banco {
namespace {

// A value in double quotes with \ and " escaped, as the INI reader unquotes
// it; a leading @ doubled, since the reader takes one away.
std::string citar(const std::string& valor) {
    std::string citado = "\"";
    // The password @abc is written as "@@abc" and read back as @abc.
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
    std::vector<std::pair<const char*, std::string>> pares{
        {"host", citar(dados.host)},   {"porta_bd", porta},
        {"banco", citar(dados.banco)}, {"usuario", citar(dados.usuario)},
        {"senha", citar(dados.senha)},
    };
    // Left out when empty, since the reader treats an absent key and an empty one alike.
    if (!dados.certificado_ca.empty()) {
        pares.emplace_back("certificado_ca", citar(dados.certificado_ca));
    }
    // Only true needs a line: ler_configuracao takes a missing sem_tls as false.
    if (dados.sem_tls) {
        pares.emplace_back("sem_tls", "sim");
    }
    std::string texto;
    for (const auto& [chave, valor] : pares) {
        // Checked here because primeiro_valor_recusado accepts a line break inside double quotes
        // as part of the value.
        if (valor.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        texto += std::string(chave) + '=' + valor + '\n';
    }
    std::istringstream linhas(texto);
    // Runs the same scan that ler_configuracao makes before reading. It sees the quoted form, so
    // quotes and added backslashes count towards tamanho_maximo_valor: 4094 plain bytes make 4096
    // and pass, 4095 are refused.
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
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(arquivo.parent_path(), falha);
    return !falha && gravar_arquivo_privado(arquivo, *texto);
}

}  // namespace saldora::banco
