// The transport of every connection; see transporte.hpp.
#include "banco/conexao/transporte.hpp"

#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco {

// Turns connection settings into the keyword and value lists libpq takes, and decides on the way
// how the connection is protected. ParametrosPq gathers the five settings, the pairs chosen by
// transporte and the extras. porta_local_confiavel stands apart and opens no connection: a caller
// has to ask it before connecting.
std::vector<std::pair<const char*, std::string>> transporte(const DadosConexao& dados) {
    // Comes before sem_tls, so a local connection has TLS off whatever that setting says.
    if (dados.host.starts_with('/') || dados.banco_local) {
        return {{"sslmode", "disable"}};
    }
    if (dados.sem_tls) {
        return {{"sslmode", "prefer"}};
    }
    std::vector<std::pair<const char*, std::string>> pares{{"sslmode", "verify-full"},
                                                           {"channel_binding", "require"}};
    // Without a file of its own, the keyword is left out and libpq looks for the authority in its
    // default place.
    if (!dados.certificado_ca.empty()) {
        pares.emplace_back("sslrootcert", dados.certificado_ca);
    }
    return pares;
}

ParametrosPq::ParametrosPq(const DadosConexao& dados,
                           const std::vector<std::pair<const char*, const char*>>& extras) {
    pares_ = {{"host", dados.host},
              {"port", std::to_string(dados.porta_bd)},
              {"dbname", dados.banco},
              {"user", dados.usuario},
              {"password", dados.senha}};
    for (auto& par : transporte(dados)) {
        pares_.push_back(std::move(par));
    }
    for (const auto& [chave, valor] : extras) {
        pares_.emplace_back(chave, valor);
    }
    // Pointers are taken only once pares_ is complete, since adding a pair may move the strings.
    // They point into this object, so the lists are valid only while it lives.
    for (const auto& [chave, valor] : pares_) {
        chaves_.push_back(chave);
        valores_.push_back(valor.c_str());
    }
    chaves_.push_back(nullptr);
    valores_.push_back(nullptr);
}

bool porta_local_confiavel(const DadosConexao& dados) {
    // The owner of the port is looked up only for the local database; other servers pass without a
    // look.
    return !dados.banco_local || rede::porta_do_usuario(dados.porta_bd);
}

std::string texto_porta_ocupada(int porta) {
    return "O banco de dados local do Saldora não foi usado: a porta " + std::to_string(porta) +
           " deste computador está ocupada por um programa de outro usuário, que receberia a "
           "senha do banco. A senha não foi enviada. Reinicie o computador e abra o Saldora de "
           "novo; se o problema continuar, procure o suporte de informática.";
}

}  // namespace saldora::banco
