// Work done beside the thread that hands it out: items put with an index go
// to a few worker threads, and what each gives is collected back, on the
// thread that put them, in the order they finish. The folder run recognises
// the texts so while its readers read, instead of on its own thread, which
// has the readers to serve.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace saldora::processo {

// How many workers the folder run's recognition gets here (platform files):
// on POSIX one for every four processors the run may use, at least one; on
// Windows none.
unsigned trabalhadores_de_reconhecimento();

template <typename Entrada, typename Saída>
class TrabalhoParalelo {
public:
    // `fazer` runs on the workers and must not throw; with no workers, on
    // the thread that puts the item, as it is put.
    TrabalhoParalelo(unsigned trabalhadores, std::function<Saída(Entrada)> fazer)
        : fazer_(std::move(fazer)) {
        for (unsigned i = 0; i < trabalhadores; ++i) {
            trabalhadores_.emplace_back([this] { trabalhar(); });
        }
    }
    // Items not begun yet are dropped; those under way are finished first.
    ~TrabalhoParalelo() {
        {
            const std::lock_guard trava(mutex_);
            parar_ = true;
        }
        há_trabalho_.notify_all();
        for (std::thread& t : trabalhadores_) {
            t.join();
        }
    }
    TrabalhoParalelo(const TrabalhoParalelo&) = delete;
    TrabalhoParalelo& operator=(const TrabalhoParalelo&) = delete;

    void pôr(std::size_t índice, Entrada entrada) {
        if (trabalhadores_.empty()) {
            Saída saída = fazer_(std::move(entrada));
            const std::lock_guard trava(mutex_);
            prontos_.emplace_back(índice, std::move(saída));
            ++pendentes_;
            return;
        }
        {
            const std::lock_guard trava(mutex_);
            fila_.emplace_back(índice, std::move(entrada));
            ++pendentes_;
        }
        há_trabalho_.notify_one();
    }

    // Calls `pronta(índice, saída)` for each item finished so far and not
    // collected yet; with `todos`, waits until every item put is collected.
    void colher(const std::function<void(std::size_t, Saída&&)>& pronta, bool todos) {
        std::unique_lock trava(mutex_);
        for (;;) {
            if (prontos_.empty()) {
                if (!todos || pendentes_ == 0) {
                    return;
                }
                há_pronto_.wait(trava, [this] { return !prontos_.empty(); });
            }
            std::deque<std::pair<std::size_t, Saída>> colhidos;
            colhidos.swap(prontos_);
            pendentes_ -= colhidos.size();
            trava.unlock();
            for (auto& [índice, saída] : colhidos) {
                pronta(índice, std::move(saída));
            }
            trava.lock();
        }
    }

private:
    void trabalhar() {
        std::unique_lock trava(mutex_);
        for (;;) {
            há_trabalho_.wait(trava, [this] { return parar_ || !fila_.empty(); });
            if (parar_) {
                return;
            }
            auto [índice, entrada] = std::move(fila_.front());
            fila_.pop_front();
            trava.unlock();
            Saída saída = fazer_(std::move(entrada));
            trava.lock();
            prontos_.emplace_back(índice, std::move(saída));
            há_pronto_.notify_one();
        }
    }

    std::function<Saída(Entrada)> fazer_;
    std::mutex mutex_;
    std::condition_variable há_trabalho_;
    std::condition_variable há_pronto_;
    std::deque<std::pair<std::size_t, Entrada>> fila_;
    std::deque<std::pair<std::size_t, Saída>> prontos_;
    std::size_t pendentes_ = 0;  // put and not collected
    bool parar_ = false;
    std::vector<std::thread> trabalhadores_;
};

}  // namespace saldora::processo
