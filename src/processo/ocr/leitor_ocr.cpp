// The OCR module loaded on first need, and a page handed to it.
#include "processo/ocr/leitor_ocr.hpp"

#include <array>
#include <exception>
#include <memory>

#include "common/texto/texto_utf8.hpp"
#include "processo/ocr/modulo/abi_ocr.hpp"
#include "processo/ocr/modulo_dinamico.hpp"

namespace saldora::processo::ocr {

// The module, its entry points and its one engine, destroyed before the
// module is unloaded.
struct LeitorOcr::Carregado {
    // Members initialise in declaration order, so the module must stay first: the lookups below
    // use it, and if one throws, it is unloaded again.
    ModuloDinamico módulo{"saldora-ocr"};
    FunçãoLer ler = reinterpret_cast<FunçãoLer>(módulo.símbolo(nome_ler));
    FunçãoLiberar liberar = reinterpret_cast<FunçãoLiberar>(módulo.símbolo(nome_liberar));
    FunçãoDestruir destruir = reinterpret_cast<FunçãoDestruir>(módulo.símbolo(nome_destruir));
    Motor* motor = nullptr;

    Carregado() {
        const auto criar = reinterpret_cast<FunçãoCriar>(módulo.símbolo(nome_criar));
        std::array<char, 512> erro{};
        const std::string dados = pasta_dados_ocr();
        motor = criar(dados.c_str(), destino_mensagens_ocr(), erro.data(), erro.size());
        // A throw here skips the destructor, so `destruir` never gets a null engine, while
        // `módulo` is still unloaded.
        if (motor == nullptr) {
            throw std::runtime_error(erro.data());
        }
    }
    ~Carregado() { destruir(motor); }
    Carregado(const Carregado&) = delete;
    Carregado& operator=(const Carregado&) = delete;
};

// Defaulted here because `unique_ptr` needs the complete `Carregado` to delete it.
LeitorOcr::LeitorOcr() = default;
LeitorOcr::~LeitorOcr() = default;

std::optional<std::string> LeitorOcr::ler(const ImagemCinza& imagem) {
    if (!falha_.empty()) {
        return std::nullopt;
    }
    if (!carregado_) {
        try {
            carregado_ = std::make_unique<Carregado>();
        } catch (const std::exception& e) {
            falha_ = e.what();
            // `falha_` is also the flag that stops later attempts, so an empty message would let
            // every page try the load again.
            if (falha_.empty()) {
                falha_ = "o leitor de imagens não pôde ser carregado";
            }
            return std::nullopt;
        }
    }
    // The module allocated the text, perhaps with another C runtime, so its own `liberar` must
    // free it, on every return path.
    const std::unique_ptr<char, FunçãoLiberar> texto(
        carregado_->ler(carregado_->motor, imagem.pixels, imagem.largura, imagem.altura,
                        imagem.por_linha, imagem.dpi),
        carregado_->liberar);
    // A page that fails leaves `falha_` empty, so the next page is still tried.
    if (!texto) {
        return std::nullopt;
    }
    std::string lido(texto.get());
    if (!utf8::valido(lido)) {
        return std::nullopt;
    }
    return lido;
}

}  // namespace saldora::processo::ocr
