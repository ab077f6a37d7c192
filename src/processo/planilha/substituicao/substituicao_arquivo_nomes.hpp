// The names SubstituicaoArquivo gives its private folders, shared by its
// platform files: "." + target name + "." + six letters or digits
// (".conciliação.xlsx.Ab3dE9"), the form mkdtemp makes.
#pragma once

#include <string>
#include <string_view>

namespace saldora::processo::substituicao {

inline constexpr std::size_t tamanho_sufixo = 6;

// The private folder's name without its six-character suffix.
inline std::string prefixo_privada(std::string_view destino) {
    std::string prefixo(1, '.');
    prefixo += destino;
    prefixo += '.';
    return prefixo;
}

inline bool letra_ou_digito(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether `nome` has the private folders' form for target `destino`.
inline bool nome_de_privada(std::string_view nome, std::string_view destino) {
    const std::string prefixo = prefixo_privada(destino);
    if (nome.size() != prefixo.size() + tamanho_sufixo ||
        nome.substr(0, prefixo.size()) != prefixo) {
        return false;
    }
    for (const char c : nome.substr(prefixo.size())) {
        if (!letra_ou_digito(c)) {
            return false;
        }
    }
    return true;
}

// The `n`-th choice of name for keeping a file as `nome`: `nome` itself, then
// "nome (2).ext", "nome (3).ext" and so on.
inline std::string nome_variante(const std::string& nome, int n) {
    if (n <= 1) {
        return nome;
    }
    const std::size_t ponto = nome.rfind('.');
    const std::size_t corte = ponto == std::string::npos ? nome.size() : ponto;
    return nome.substr(0, corte) + " (" + std::to_string(n) + ")" + nome.substr(corte);
}

// How many names nome_variante offers before keeping gives up.
inline constexpr int variantes = 100;

}  // namespace saldora::processo::substituicao
