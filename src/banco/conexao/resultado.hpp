// The one way the operations of banco say how they ended: Resultado<T>
// holds the value, or the Falha that took its place (with the server's words
// where a statement was refused).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace saldora::banco {

// Why an operation gave no value.
enum class Falha {
    // A statement was refused (or the password could not be protected). The
    // operation has shown its error box, unless it says that it hands the
    // server's words on in texto() instead.
    recusada,
    // No connection could be made, or the commit failed: the action that
    // asked ends there without a message of its own.
    sem_resultado,
    // No account has the id that was asked for; no box has been shown.
    conta_inexistente,
    // Another account already holds the login name (for a registration: the
    // login name or the name); nothing was written and no box has been
    // shown: the window words it.
    ja_cadastrado,
};

// A failure and, for a refused statement, the server's words.
struct Erro {
    Falha falha;
    std::string texto;
};

// A value of type T, or the failure that took its place.
template <class T = void>
class [[nodiscard]] Resultado {
public:
    Resultado(T valor) : estado_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Erro erro) : estado_(std::in_place_index<1>, std::move(erro)) {}
    Resultado(Falha falha) : Resultado(Erro{falha, {}}) {}

    explicit operator bool() const { return estado_.index() == 0; }
    const T& operator*() const { return std::get<0>(estado_); }
    T& operator*() { return std::get<0>(estado_); }
    const T* operator->() const { return &std::get<0>(estado_); }

    // Only for a failed result.
    Falha falha() const { return std::get<1>(estado_).falha; }
    const std::string& texto() const { return std::get<1>(estado_).texto; }

    friend bool operator==(const Resultado& r, const T& valor) { return r && *r == valor; }
    friend bool operator==(const Resultado& r, Falha falha) { return !r && r.falha() == falha; }

private:
    std::variant<T, Erro> estado_;
};

// Done, or the failure that stopped it.
template <>
class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    Resultado(Erro erro) : erro_(std::move(erro)) {}
    Resultado(Falha falha) : Resultado(Erro{falha, {}}) {}

    explicit operator bool() const { return !erro_; }

    // Only for a failed result.
    Falha falha() const { return erro_.value().falha; }
    const std::string& texto() const { return erro_.value().texto; }

    friend bool operator==(const Resultado& r, Falha falha) { return !r && r.falha() == falha; }

private:
    std::optional<Erro> erro_;
};

}  // namespace saldora::banco
