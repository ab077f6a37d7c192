// saldora-ocr: the module the PDF reader loads when a page is an image. It
// reads a grey page with Tesseract (Portuguese), and turns a page that lies
// on its side or upside down upright first, when the orientation data says
// so. Its C entry points are declared in abi_ocr.hpp.
#include <tesseract/baseapi.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "processo/ocr/modulo/abi_ocr.hpp"

namespace saldora::processo::ocr {

// Below this mean confidence (0 to 100) a page may lie on its side: its
// orientation is then asked of the orientation data.
constexpr int confiança_suspeita = 60;

// What a bank statement prints: Portuguese letters, digits and the
// punctuation of amounts, dates and headings. Nothing else is read, so a
// smudged "C" cannot come out as a currency sign.
constexpr const char* caracteres_do_extrato =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "ÁÀÂÃÉÊÍÓÔÕÚÜÇáàâãéêíóôõúüç0123456789 .,:;-/()*+=$%#&@'\"ºª_!?";

struct Motor {
    tesseract::TessBaseAPI texto;
    // Loaded on the first page that needs it; absent when the data is not
    // installed, and then pages are read as they lie.
    std::unique_ptr<tesseract::TessBaseAPI> orientação;
    bool orientação_tentada = false;
    std::string pasta_dados;
    std::string mensagens;
};

namespace {

const char* pasta_ou_padrão(const std::string& pasta) {
    return pasta.empty() ? nullptr : pasta.c_str();
}

// A grey image held by the module.
struct Imagem {
    std::vector<unsigned char> pixels;
    int largura;
    int altura;
};

// `origem` turned clockwise by `graus` (90, 180 or 270).
Imagem girar(const unsigned char* origem, int largura, int altura, int por_linha, int graus) {
    const bool deitada = graus != 180;
    Imagem r{std::vector<unsigned char>(static_cast<std::size_t>(largura) *
                                        static_cast<std::size_t>(altura)),
             deitada ? altura : largura, deitada ? largura : altura};
    for (int y = 0; y < altura; ++y) {
        const unsigned char* linha = origem + static_cast<std::ptrdiff_t>(y) * por_linha;
        for (int x = 0; x < largura; ++x) {
            int nx = 0;
            int ny = 0;
            if (graus == 90) {
                nx = altura - 1 - y;
                ny = x;
            } else if (graus == 180) {
                nx = largura - 1 - x;
                ny = altura - 1 - y;
            } else {
                nx = y;
                ny = largura - 1 - x;
            }
            r.pixels[static_cast<std::size_t>(ny) * static_cast<std::size_t>(r.largura) +
                     static_cast<std::size_t>(nx)] = linha[x];
        }
    }
    return r;
}

struct Lido {
    std::string texto;
    int confiança = 0;
};

Lido ler_como_está(tesseract::TessBaseAPI& api, const unsigned char* pixels, int largura,
                   int altura, int por_linha, int dpi) {
    api.SetImage(pixels, largura, altura, 1, por_linha);
    api.SetSourceResolution(dpi);
    const std::unique_ptr<char[]> texto(api.GetUTF8Text());
    Lido lido{texto ? std::string(texto.get()) : std::string(), api.MeanTextConf()};
    api.Clear();
    return lido;
}

// How far clockwise the page must turn to stand upright: 0 when it stands,
// or when the orientation data is missing or unsure.
int giro_para_ler(Motor& motor, const unsigned char* pixels, int largura, int altura, int por_linha,
                  int dpi) {
    if (!motor.orientação_tentada) {
        motor.orientação_tentada = true;
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        api->SetVariable("debug_file", motor.mensagens.c_str());
        if (api->Init(pasta_ou_padrão(motor.pasta_dados), "osd", tesseract::OEM_TESSERACT_ONLY) ==
            0) {
            api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            motor.orientação = std::move(api);
        }
    }
    if (!motor.orientação) {
        return 0;
    }
    tesseract::TessBaseAPI& api = *motor.orientação;
    api.SetImage(pixels, largura, altura, 1, por_linha);
    api.SetSourceResolution(dpi);
    int graus = 0;
    float confiança = 0;
    const char* escrita = nullptr;
    float confiança_escrita = 0;
    const bool achou =
        api.DetectOrientationScript(&graus, &confiança, &escrita, &confiança_escrita);
    api.Clear();
    if (!achou) {
        return 0;
    }
    // The orientation found is how far the page lies turned clockwise.
    return (360 - graus) % 360;
}

}  // namespace

}  // namespace saldora::processo::ocr

using saldora::processo::ocr::Motor;

extern "C" {

SALDORA_OCR_EXPORTA Motor* saldora_ocr_criar(const char* pasta_dados, const char* mensagens,
                                             char* erro, std::size_t tamanho) {
    const auto dizer = [&](const char* motivo) {
        if (erro != nullptr && tamanho > 0) {
            std::strncpy(erro, motivo, tamanho - 1);
            erro[tamanho - 1] = '\0';
        }
    };
    try {
        auto motor = std::make_unique<Motor>();
        motor->pasta_dados = pasta_dados != nullptr ? pasta_dados : "";
        motor->mensagens = mensagens != nullptr ? mensagens : "";
        motor->texto.SetVariable("debug_file", motor->mensagens.c_str());
        if (motor->texto.Init(saldora::processo::ocr::pasta_ou_padrão(motor->pasta_dados), "por",
                              tesseract::OEM_LSTM_ONLY) != 0) {
            dizer("os dados do português para ler imagens não foram encontrados");
            return nullptr;
        }
        motor->texto.SetPageSegMode(tesseract::PSM_AUTO);
        motor->texto.SetVariable("tessedit_char_whitelist",
                                 saldora::processo::ocr::caracteres_do_extrato);
        return motor.release();
    } catch (const std::exception& e) {
        dizer(e.what());
        return nullptr;
    }
}

SALDORA_OCR_EXPORTA char* saldora_ocr_ler(Motor* motor, const unsigned char* pixels, int largura,
                                          int altura, int por_linha, int dpi) {
    namespace ocr = saldora::processo::ocr;
    try {
        ocr::Lido lido = ocr::ler_como_está(motor->texto, pixels, largura, altura, por_linha, dpi);
        if (lido.confiança < ocr::confiança_suspeita) {
            const int graus = ocr::giro_para_ler(*motor, pixels, largura, altura, por_linha, dpi);
            if (graus != 0) {
                const ocr::Imagem em_pé = ocr::girar(pixels, largura, altura, por_linha, graus);
                ocr::Lido girado =
                    ocr::ler_como_está(motor->texto, em_pé.pixels.data(), em_pé.largura,
                                       em_pé.altura, em_pé.largura, dpi);
                if (girado.confiança > lido.confiança) {
                    lido = std::move(girado);
                }
            }
        }
        char* saída = static_cast<char*>(std::malloc(lido.texto.size() + 1));
        if (saída != nullptr) {
            std::memcpy(saída, lido.texto.c_str(), lido.texto.size() + 1);
        }
        return saída;
    } catch (const std::exception&) {
        return nullptr;
    }
}

SALDORA_OCR_EXPORTA void saldora_ocr_liberar(char* texto) { std::free(texto); }

SALDORA_OCR_EXPORTA void saldora_ocr_destruir(Motor* motor) { delete motor; }

}  // extern "C"
