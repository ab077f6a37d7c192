// The small window a start shows while its database is made ready: the
// local database made or its server started, or another start's preparation
// awaited. It says so, with a busy indicator, while the work runs on a thread
// of its own.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

#include <QWidget>

namespace saldora::startup {

// How long a preparation runs before its window opens: a server that starts
// at once shows nothing.
inline constexpr std::chrono::milliseconds atraso_janela_preparo{200};

class JanelaPreparo : public QWidget {
public:
    // Sets appearance, size, position and title and builds the widgets; the
    // window is still hidden.
    JanelaPreparo();

    // The stop asked for by the window's close box, which the window itself
    // ignores: only work that can stop halfway (a wait) looks at it.
    std::stop_source& desistencia() { return desistencia_; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    std::stop_source desistencia_;
};

// Runs `trabalho` on a thread of its own and returns when it ends; once it
// has run for atraso_janela_preparo, the window shows until then, under a
// busy cursor. `trabalho` is given the stop that closing the window asks
// for. Boxes the work shows open over the window, and the work waits for
// them; an exception of the work comes out here. Needs the QApplication.
void preparar(const std::function<void(std::stop_token)>& trabalho);

}  // namespace saldora::startup
