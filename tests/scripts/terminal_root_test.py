"""Root's terminal out of reach of the postgres account.

Runs the embedded-database launcher as root under a pseudo-terminal, with
every PostgreSQL program replaced by a probe that then runs the real one, and
runs the shared helper directly for plain commands. Each probe, running as
postgres, reports its session, whether it has a controlling terminal, which
descriptors it inherited and whether TIOCSTI through any of them works. None
may have a terminal or a descriptor on one, and no keystroke may get through.
Runs as root only (exit 77 otherwise).
"""

import glob
import json
import os
import pty
import pwd
import select
import shutil
import subprocess
import sys
import tempfile

RAIZ = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PULAR = 77

SONDA = r'''
import errno, fcntl, json, os, sys, termios
rel = {"prog": sys.argv[1], "uid": os.getuid(), "sid": os.getsid(0), "fds": {}}
try:
    os.close(os.open("/dev/tty", os.O_RDWR))
    rel["tty"] = True
except OSError as e:
    rel["tty"] = e.errno != errno.ENXIO
rel["tiocsti"] = []
for nome in os.listdir("/proc/self/fd"):
    fd = int(nome)
    try:
        alvo = os.readlink("/proc/self/fd/%d" % fd)
    except OSError:
        continue
    rel["fds"][fd] = {"alvo": alvo, "tty": os.isatty(fd)}
    try:
        fcntl.ioctl(fd, termios.TIOCSTI, b"#")
        rel["tiocsti"].append(fd)
    except OSError:
        pass
with open(sys.argv[2], "a") as saida:
    saida.write(json.dumps(rel) + "\n")
'''


def pg_real():
    pastas = sorted(glob.glob("/usr/lib/postgresql/*/bin"))
    return pastas[-1] if pastas else None


def sob_terminal(argv, env):
    """Runs argv with a fresh pseudo-terminal as its controlling terminal and
    standard streams; returns (status, what it wrote)."""
    pid, mestre = pty.fork()
    if pid == 0:
        # A descriptor of root's that an exec keeps, as a caller may hold.
        os.set_inheritable(os.open("/etc/hostname", os.O_RDONLY), True)
        os.execvpe(argv[0], argv, env)
    saida = b""
    while True:
        prontos, _, _ = select.select([mestre], [], [], 180)
        if not prontos:
            os.kill(pid, 9)
            break
        try:
            pedaco = os.read(mestre, 4096)
        except OSError:
            break
        if not pedaco:
            break
        saida += pedaco
    _, status = os.waitpid(pid, 0)
    os.close(mestre)
    return os.waitstatus_to_exitcode(status), saida.decode(errors="replace")


def main():
    if os.getuid() != 0:
        print("pulado: só roda como root")
        return PULAR
    try:
        pwd.getpwnam("postgres")
    except KeyError:
        print("pulado: sem o usuário postgres")
        return PULAR
    real = pg_real()
    if real is None:
        print("pulado: PostgreSQL não instalado")
        return PULAR

    t = tempfile.mkdtemp(prefix="saldora-terminal-root.")
    os.chmod(t, 0o755)
    falhas = []
    try:
        sonda = os.path.join(t, "sonda.py")
        with open(sonda, "w") as f:
            f.write(SONDA)
        relatos = os.path.join(t, "relatos")
        open(relatos, "w").close()
        os.chmod(relatos, 0o666)
        bin_ = os.path.join(t, "bin")
        os.mkdir(bin_)
        for nome in os.listdir(real):
            caminho = os.path.join(bin_, nome)
            with open(caminho, "w") as f:
                f.write("#!/bin/sh\n/usr/bin/python3 %s %s %s\nexec %s \"$@\"\n"
                        % (sonda, nome, relatos, os.path.join(real, nome)))
            os.chmod(caminho, 0o755)
        pg = os.path.join(t, "pg")
        os.mkdir(pg)
        shutil.chown(pg, "postgres", "postgres")
        casa = os.path.join(t, "casa")
        os.mkdir(casa)
        env = dict(os.environ, HOME=casa, SALDORA_PG_BIN=bin_,
                   SALDORA_BANCO_LOCAL=os.path.join(pg, "saldora"),
                   SALDORA_BANCO_LOCAL_ROOT=os.path.join(t, "root"))
        for chave in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(chave, None)
        ini = os.path.join(casa, "saldora.ini")
        bl = os.path.join(RAIZ, "scripts", "banco_local.sh")
        comum = os.path.join(RAIZ, "scripts", "pg_comum.sh")

        # The launcher: creation, then an ordinary opening (start and stop).
        for vez in ("criação", "abertura"):
            status, saida = sob_terminal([bl, "abrir", ini, "true"], env)
            if status != 0:
                falhas.append("%s: o lançador terminou com %d: %s" % (vez, status, saida))
        # Plain commands, with and without the caller's input.
        script = ('source "$1"; como_dono /usr/bin/python3 "$2" direto "$3"; '
                  'printf x | como_dono_entrada /usr/bin/python3 "$2" entrada "$3"')
        status, saida = sob_terminal(["/bin/bash", "-c", script, "_", comum, sonda, relatos], env)
        if status != 0:
            falhas.append("comandos simples terminaram com %d: %s" % (status, saida))

        with open(relatos) as f:
            lidos = [json.loads(linha) for linha in f]
        progs = {r["prog"] for r in lidos}
        for esperado in ("initdb", "pg_ctl", "psql", "direto", "entrada"):
            if esperado not in progs:
                falhas.append("nenhum relato de %s (%s)" % (esperado, sorted(progs)))
        meu_sid = os.getsid(0)
        for r in lidos:
            quem = r["prog"]
            if r["uid"] != pwd.getpwnam("postgres").pw_uid:
                falhas.append("%s não rodou como postgres" % quem)
            if r["tty"]:
                falhas.append("%s tem um terminal de controle" % quem)
            if r["sid"] == meu_sid:
                falhas.append("%s está na sessão do chamador" % quem)
            if r["tiocsti"]:
                falhas.append("%s empurrou teclas pelo descritor %s" % (quem, r["tiocsti"]))
            for fd, d in r["fds"].items():
                if d["tty"] or d["alvo"].startswith("/dev/pts") or d["alvo"].startswith("/dev/tty"):
                    falhas.append("%s herdou o terminal no descritor %s (%s)" % (quem, fd, d["alvo"]))
                elif int(fd) > 2 and not d["alvo"].startswith(("/proc/", sonda, relatos)):
                    falhas.append("%s herdou o descritor %s (%s)" % (quem, fd, d["alvo"]))
    finally:
        subprocess.run([os.path.join(real, "pg_ctl"), "-D",
                        os.path.join(t, "pg", "saldora", "dados"), "-m", "immediate", "stop"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       user="postgres", cwd="/")
        if not os.environ.get("MANTER"):
            shutil.rmtree(t, ignore_errors=True)
    for falha in falhas:
        print("FALHOU:", falha, file=sys.stderr)
    if not falhas:
        print("terminal_root: todos os casos passaram")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
