// While a window waits for the database server: the work runs on a thread
// of its own, so every window keeps painting; a busy cursor and a status
// text show that the program works; the user's input waits until the work
// ends, as it did while the work blocked the windows (so nothing is clicked
// twice and the windows' modality stays as it was). Boxes the work shows
// open over the windows meanwhile, and the work waits for them.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

namespace saldora::qt {

// Runs `trabalho` so, with `texto` in the label `estado` (none when null)
// until it ends. An exception of the work comes out here.
void esperar_servidor(QLabel* estado, const QString& texto, const std::function<void()>& trabalho);

// The same, for work that gives a value.
template <class F>
auto esperando_servidor(QLabel* estado, const QString& texto, F&& trabalho) {
    std::optional<decltype(trabalho())> resultado;
    esperar_servidor(estado, texto, [&] { resultado.emplace(trabalho()); });
    return std::move(*resultado);
}

// The status label of a window, empty until a wait gives it its text:
// `largura` wide at `pos` of `mae`, its text centred.
QLabel* criar_rotulo_estado(QWidget* mae, QPoint pos, int largura);

}  // namespace saldora::qt
