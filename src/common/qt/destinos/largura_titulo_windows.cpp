// On Windows the title is drawn in the caption font of the system's
// non-client metrics, after the window's small icon and before its caption
// buttons, over the window's inside: each measured as the system gives it to this
// program (which does not scale for the display, so these are its pixels).
#include <windows.h>

#include "common/qt/destinos/largura_titulo.hpp"

namespace saldora::qt {

namespace {

// The screen's device context, released with its owner.
class ContextoTela {
public:
    ContextoTela() : dc_(::GetDC(nullptr)) {}
    ~ContextoTela() {
        if (dc_ != nullptr) {
            ::ReleaseDC(nullptr, dc_);
        }
    }
    ContextoTela(const ContextoTela&) = delete;
    ContextoTela& operator=(const ContextoTela&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A font selected into a device context while it lives, then deleted.
class FonteSelecionada {
public:
    FonteSelecionada(HDC dc, const LOGFONTW& descricao)
        : dc_(dc),
          fonte_(::CreateFontIndirectW(&descricao)),
          anterior_(fonte_ != nullptr ? ::SelectObject(dc_, fonte_) : nullptr) {}
    ~FonteSelecionada() {
        if (anterior_ != nullptr) {
            ::SelectObject(dc_, anterior_);
        }
        if (fonte_ != nullptr) {
            ::DeleteObject(fonte_);
        }
    }
    FonteSelecionada(const FonteSelecionada&) = delete;
    FonteSelecionada& operator=(const FonteSelecionada&) = delete;

private:
    HDC dc_;
    HFONT fonte_;
    HGDIOBJ anterior_;
};

}  // namespace

int largura_para_titulo(const QString& titulo) {
    NONCLIENTMETRICSW metricas{};
    metricas.cbSize = sizeof metricas;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0);
    const ContextoTela tela;
    SIZE texto{};
    {
        const FonteSelecionada fonte(tela.get(), metricas.lfCaptionFont);
        ::GetTextExtentPoint32W(tela.get(), reinterpret_cast<LPCWSTR>(titulo.utf16()),
                                static_cast<int>(titulo.size()), &texto);
    }
    // The icon with its margins, and the close button with room for two
    // more where the system shows them.
    const int icone = ::GetSystemMetrics(SM_CXSMICON) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 8;
    return static_cast<int>(texto.cx) + icone + 3 * metricas.iCaptionWidth + 16;
}

}  // namespace saldora::qt
