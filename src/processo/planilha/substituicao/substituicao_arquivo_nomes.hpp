// The names SubstituicaoArquivo gives its private folders, shared by its
// platform files: "." + target name + "." + six letters or digits
// (".conciliação.xlsx.Ab3dE9"), the form mkdtemp makes.
#pragma once

#include <random>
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

// Six random letters and digits, as mkdtemp would pick them.
inline std::string sufixo_aleatorio() {
    static constexpr char letras[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device fonte;
    std::uniform_int_distribution<std::size_t> escolha(0, sizeof letras - 2);
    std::string sufixo(tamanho_sufixo, ' ');
    for (char& c : sufixo) {
        c = letras[escolha(fonte)];
    }
    return sufixo;
}

inline bool letra_ou_digito(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether `nome` is `prefixo` and six letters or digits.
inline bool nome_com_sufixo(std::string_view nome, std::string_view prefixo) {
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

// Whether `nome` has the private folders' form for target `destino`.
inline bool nome_de_privada(std::string_view nome, std::string_view destino) {
    return nome_com_sufixo(nome, prefixo_privada(destino));
}

// The writer's private folders in the local temporary folder, where the
// target's file system has no owners: "saldora-planilha-" and six characters.
inline constexpr std::string_view prefixo_local = "saldora-planilha-";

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

// How many names nome_variante offers before keeping turns to names with a
// random part, which nobody can fill in advance.
inline constexpr int variantes = 100;

// How many random names keeping tries after those, before it gives up.
inline constexpr int variantes_aleatorias = 100;

// The `n`-th choice of name for keeping a file as `nome`: nome_variante's
// first `variantes`, then "nome (Ab3dE9).ext" with `aleatorio` as the part in
// brackets.
inline std::string nome_de_guarda(const std::string& nome, int n, const std::string& aleatorio) {
    if (n <= variantes) {
        return nome_variante(nome, n);
    }
    const std::size_t ponto = nome.rfind('.');
    const std::size_t corte = ponto == std::string::npos ? nome.size() : ponto;
    return nome.substr(0, corte) + " (" + aleatorio + ")" + nome.substr(corte);
}

// What a run says when every name it tried to keep the earlier file under was
// taken.
inline std::string sem_nome_para_guardar(const std::string& nome, const std::string& base) {
    return "A planilha anterior (" + nome +
           ") tinha sido alterada e não pôde ser guardada: todos os nomes tentados para ela, de "
           "\"" +
           base +
           "\" em diante, já existem na pasta. Nada foi mudado; apague ou mova alguns "
           "desses arquivos e execute de novo.";
}

// What a run says when the workbook at `caminho` (its full name) is held
// open by another program, which keeps it from being replaced.
inline std::string aberta_em_outro_programa(const std::string& caminho) {
    return "A planilha " + caminho +
           " está aberta em outro programa (por exemplo o Excel). Feche-a e clique em Executar "
           "de novo.";
}

}  // namespace saldora::processo::substituicao
