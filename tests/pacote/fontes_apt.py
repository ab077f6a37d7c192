#!/usr/bin/python3
"""Prints the machine's own Debian 12 package sources, read from its apt
configuration, for a fresh root made with debootstrap.

    fontes_apt.py espelho   the mirror of the "bookworm" suite (one URI)
    fontes_apt.py lista     every "deb" entry of a bookworm suite, one
                            sources.list line each
"""

import glob
import sys


def entradas():
    """(uri, suite, components) of every binary entry, deb822 and one-line."""
    for arquivo in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(arquivo, encoding="utf-8") as f:
            for bloco in f.read().split("\n\n"):
                campos = {}
                for linha in bloco.splitlines():
                    if ":" in linha and not linha.startswith(("#", " ")):
                        chave, valor = linha.split(":", 1)
                        campos[chave.strip().lower()] = valor.split()
                if "deb" not in campos.get("types", []) or campos.get("enabled") == ["no"]:
                    continue
                for uri in campos.get("uris", []):
                    for suite in campos.get("suites", []):
                        yield uri, suite, campos.get("components", ["main"])
    arquivos = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
    for arquivo in arquivos:
        try:
            linhas = open(arquivo, encoding="utf-8").read().splitlines()
        except OSError:
            continue
        for linha in linhas:
            partes = linha.split("#", 1)[0].split()
            if partes and partes[0] == "deb":
                partes = [p for p in partes[1:] if not p.startswith("[")]
                if len(partes) >= 2:
                    yield partes[0], partes[1], partes[2:] or ["main"]


def main():
    debian = [(u, s, c) for u, s, c in entradas() if s.split("/")[0].startswith("bookworm")]
    if sys.argv[1:] == ["espelho"]:
        espelhos = [u for u, s, _ in debian if s == "bookworm"]
        if not espelhos:
            sys.exit("nenhuma fonte do Debian 12 (bookworm) nas fontes do apt desta máquina")
        print(espelhos[0])
    elif sys.argv[1:] == ["lista"]:
        for uri, suite, componentes in debian:
            print("deb", uri, suite, " ".join(componentes))
    else:
        sys.exit(__doc__)


main()
