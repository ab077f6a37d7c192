// What a start does before the login: under the preparation lock
// (banco/local/trava_preparo.hpp), the first start's choice of database and
// the local database made ready, with the preparing window while either
// the lock is awaited or the local database is prepared.
#pragma once

#include <filesystem>
#include <functional>

namespace saldora::startup {

enum class Preparo {
    pronto,    // go on to the login
    desistiu,  // the user closed a window before the database was settled
    falhou,    // the database could not be made ready (a box said why)
};

// `perguntar`: a start without the settings file `ini` asks where the
// accounts live (the first-start window). `preparar_local`, empty where this
// computer keeps no local database of the program's, makes the local
// database ready (and the settings file, where it is missing); false after
// a box. Nothing at all is done, and no lock taken, when neither applies.
// A start that finds the lock held by another one waits for it with the
// preparing window, then looks for the settings file. Needs the
// QApplication.
Preparo preparar_inicio(const std::filesystem::path& ini, bool perguntar,
                        const std::function<bool()>& preparar_local);

}  // namespace saldora::startup
