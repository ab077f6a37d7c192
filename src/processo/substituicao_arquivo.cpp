// Provisional file beside the target: its name. Creating it and renaming it
// over the target are in substituicao_arquivo_posix.cpp and _windows.cpp.
#include "processo/substituicao_arquivo.hpp"

#include <random>
#include <string>
#include <utility>

#include "common/caminho_utf8.hpp"

namespace saldora::processo {

namespace {

// Twelve random letters and digits: ".conciliação.xlsx.Ab3dE9xYz01Q".
std::string sufixo_aleatorio() {
    static constexpr char letras[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device fonte;
    std::uniform_int_distribution<std::size_t> escolha(0, sizeof letras - 2);
    std::string sufixo(12, ' ');
    for (char& c : sufixo) {
        c = letras[escolha(fonte)];
    }
    return sufixo;
}

}  // namespace

SubstituicaoArquivo::SubstituicaoArquivo(std::filesystem::path destino)
    : destino_(std::move(destino)) {
    std::filesystem::path provisorio = destino_;
    std::string nome(1, '.');
    nome += texto_utf8(destino_.filename());
    nome += '.';
    nome += sufixo_aleatorio();
    provisorio.replace_filename(caminho_utf8(nome));
    provisorio_ = texto_utf8(provisorio);
}

}  // namespace saldora::processo
