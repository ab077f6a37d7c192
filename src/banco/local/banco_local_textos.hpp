// The local cluster's own files as text, the same on every system: its
// network and login rules, its port, and the settings file that points at it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco::local {

// The cluster's superuser, which only the program's own set-up uses.
inline constexpr std::string_view superusuario = "postgres";

// The first port tried is drawn from [primeira_porta, ultima_porta]: below
// Windows' dynamic range (49152 and up), above the well-known ports.
inline constexpr int primeira_porta = 10000;
inline constexpr int ultima_porta = 49151;

// A random port of that range.
int porta_aleatoria();

// A random password: 48 hexadecimal digits (192 bits).
std::string senha_aleatoria();

// pg_hba.conf: TCP from 127.0.0.1 only, scram-sha-256 only, for the role
// saldora on valida_user and for the superuser; nothing else gets in.
std::string pg_hba();

// postgresql.auto.conf with the listening settings (127.0.0.1 and `porta`)
// in place of any earlier ones.
std::string conf_com_porta(std::string_view conf, int porta);

// The port the cluster's postgresql.auto.conf sets (its last "port = N").
std::optional<int> porta_da_conf(std::string_view conf);

// The settings file for the cluster on `porta`.
std::string ini(int porta, std::string_view senha);

// Whether settings name the local cluster listening on `porta`.
bool aponta(const DadosConexao& dados, int porta);

}  // namespace saldora::banco::local
