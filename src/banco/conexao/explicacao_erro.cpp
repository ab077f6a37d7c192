// Failures in the user's words; see explicacao_erro.hpp.
#include "banco/conexao/explicacao_erro.hpp"

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco {

namespace {

std::string_view sem_quebra_final(std::string_view texto) {
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) {
        texto.remove_suffix(1);
    }
    return texto;
}

}  // namespace

std::string mensagem_tecnica(std::string_view mensagem) {
    mensagem = sem_quebra_final(mensagem);
    if (mensagem.empty()) {
        return {};
    }
    // libpq indents its continuation lines with a tab, which a box shows
    // as a wide gap: they are joined into one paragraph.
    std::string texto;
    for (std::size_t i = 0; i < mensagem.size(); ++i) {
        if (mensagem.compare(i, 2, "\n\t") == 0) {
            texto += ' ';
            ++i;
        } else {
            texto += mensagem[i];
        }
    }
    return "\n\nMensagem técnica: " + texto;
}

AvisoConexao aviso_falha_conexao(const ResultadoTesteConexao& falha, const DadosConexao& dados) {
    ResultadoTesteConexao motivo = falha;
    // A name that does not resolve fails like a server that cannot be
    // reached; the user is better told which. (A path names a local socket
    // folder, which has no name to resolve.)
    if (motivo.estado == EstadoConexao::sem_servidor && !dados.host.starts_with('/')) {
        const rede::Enderecos enderecos = rede::resolver_nome(dados.host, espera_teste_conexao);
        if (enderecos.respondeu && enderecos.numericos.empty()) {
            motivo.estado = EstadoConexao::nome_desconhecido;
        }
    }
    std::string causa =
        motivo.estado == EstadoConexao::outra_falha
            ? "A conexão com o servidor \"" + dados.host +
                  "\" falhou. Os detalhes trazem a resposta recebida; mostre-os ao administrador "
                  "do banco de dados."
            : descrever_teste(motivo, dados, espera_conexao);
    return {"Não foi possivel fazer a conexão com o banco de dados. Favor verificar!\n\n" + causa,
            std::string(sem_quebra_final(motivo.detalhe))};
}

std::string explicar_erro_comando(std::string_view sqlstate, bool perdida,
                                  std::string_view mensagem, const DadosConexao& dados) {
    const std::string servidor = "o servidor \"" + dados.host + "\"";
    std::string explicacao;
    // 57P01-57P03: the server is shutting down or restarting; 25P03: it
    // ended a transaction left idle too long; class 08: the connection.
    if (perdida || sqlstate.starts_with("08") || sqlstate == "57P01" || sqlstate == "57P02" ||
        sqlstate == "57P03" || sqlstate == "25P03") {
        explicacao = "a conexão com " + servidor +
                     " caiu durante a operação. Confira a rede deste computador e se o servidor "
                     "está em funcionamento, e tente de novo.";
    } else if (sqlstate == "55P03") {
        explicacao =
            "outro computador está alterando este usuário agora; tente de novo em instantes";
    } else if (sqlstate == "57014") {
        explicacao = servidor + " não terminou a operação em " + std::to_string(limite_comando_s) +
                     " segundos. Tente de novo em instantes; se continuar, avise o administrador "
                     "do banco de dados.";
    } else if (sqlstate == "53100") {
        explicacao = servidor +
                     " está sem espaço em disco e não pôde gravar; nada foi alterado. Avise o "
                     "administrador do banco de dados.";
    } else if (sqlstate == "53200") {
        explicacao = servidor +
                     " está sem memória e não pôde fazer a operação. Tente de novo em instantes; "
                     "se continuar, avise o administrador do banco de dados.";
    } else {
        explicacao = servidor +
                     " recusou a operação. Se isso se repetir, mostre esta mensagem ao "
                     "administrador do banco de dados.";
    }
    return explicacao + mensagem_tecnica(mensagem);
}

}  // namespace saldora::banco
