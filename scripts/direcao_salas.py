#!/usr/bin/python3
"""The direction of the rooms, checked against the build: every folder of src/
is the room of one library, and an include of a project header must name the
header's room ("banco/contas/contas.hpp") and reach only the file's own room
or a room its target links directly; the links between rooms run one way (no
circle), and no library exposes a folder of src/ as its include folder.

    direcao_salas.py RAIZ MAPA

RAIZ is the checkout, MAPA the map of targets that the configure step writes
(cmake/SaldoraSalas.cmake: saldora_mapa_salas). A header, and a platform source
(x_windows.cpp...) that this build does not compile, count as its folder's
room; another source no target of this build compiles is passed over. Prints
each fault and exits 1 when there is any."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
PASTAS = ("src", "tests", "bench", "fuzz")
EXTENSOES = {".cpp", ".hpp"}
# A source of a room's library on another system (x_windows.cpp, x_posix.cpp...).
PLATAFORMA = re.compile(r"_(windows|posix|linux)\.cpp$")


def ler_mapa(mapa: Path) -> dict:
    """target -> {field: [values]} from the lines "target<TAB>field<TAB>a;b"."""
    alvos = {}
    for linha in mapa.read_text(encoding="utf-8").splitlines():
        alvo, campo, valor = linha.split("\t", 2)
        alvos.setdefault(alvo, {})[campo] = [v for v in valor.split(";") if v]
    return alvos


def ligadas(alvos: dict, alvo: str, campo: str) -> list:
    """The project targets that ALVO links in CAMPO. A link its users see only
    at link time ($<LINK_ONLY:x>) names no target, and gives them no headers."""
    return [valor for valor in alvos[alvo].get(campo, []) if valor in alvos]


def ligadas_proprias(alvos: dict, alvo: str) -> list:
    """The project targets whose headers ALVO's own files are built with: a
    library of headers only has no build of its own, only its users'."""
    if alvos[alvo].get("TYPE") == ["INTERFACE_LIBRARY"]:
        return ligadas(alvos, alvo, "INTERFACE_LINK_LIBRARIES")
    return ligadas(alvos, alvo, "LINK_LIBRARIES")


def salas_permitidas(alvos: dict, alvo: str) -> set:
    """The rooms whose headers ALVO's files may include: its own and those it
    links directly; a library that is no room (test support) passes on the
    rooms it links publicly."""
    permitidas = {alvo}
    pendentes = ligadas_proprias(alvos, alvo)
    vistos = set()
    while pendentes:
        outro = pendentes.pop()
        if outro in vistos:
            continue
        vistos.add(outro)
        if alvos[outro].get("SALDORA_SALA"):
            permitidas.add(outro)
        else:
            pendentes.extend(ligadas(alvos, outro, "INTERFACE_LINK_LIBRARIES"))
    return permitidas


def circulo(alvos: dict, salas: set):
    """A circle of links between rooms, as a list of rooms, or None."""
    estado = {}

    def visita(sala, caminho):
        estado[sala] = "aberta"
        for outra in ligadas_proprias(alvos, sala):
            if outra not in salas:
                continue
            if estado.get(outra) == "aberta":
                return caminho[caminho.index(outra):] + [outra]
            if outra not in estado:
                achado = visita(outra, caminho + [outra])
                if achado:
                    return achado
        estado[sala] = "fechada"
        return None

    for sala in sorted(salas):
        if sala not in estado:
            achado = visita(sala, [sala])
            if achado:
                return achado
    return None


def verificar(raiz: Path, alvos: dict) -> list:
    raiz = raiz.resolve()
    src = raiz / "src"
    faltas = []
    salas = {a for a, c in alvos.items() if c.get("SALDORA_SALA")}
    sala_da_pasta = {}
    for sala in salas:
        pasta = (src / alvos[sala]["SALDORA_SALA"][0]).resolve()
        if sala_da_pasta.get(pasta):
            faltas.append(f"{pasta.relative_to(raiz)}: rooms {sala_da_pasta[pasta]} and {sala}")
        sala_da_pasta[pasta] = sala

    donos = {}
    for alvo, campos in alvos.items():
        base = Path(campos.get("SOURCE_DIR", [str(raiz)])[0])
        for fonte in campos.get("SOURCES", []):
            caminho = (base / fonte).resolve()
            donos.setdefault(caminho, set()).add(alvo)
        for pasta in campos.get("INTERFACE_INCLUDE_DIRECTORIES", []):
            if pasta.startswith("$<"):
                continue
            p = Path(pasta).resolve()
            if p == src or src in p.parents:
                faltas.append(f"{alvo}: exposes {p.relative_to(raiz)} as an include folder")

    achado = circulo(alvos, salas)
    if achado:
        faltas.append("rooms linked in a circle: " + " -> ".join(achado))

    for topo in PASTAS:
        for arquivo in sorted((raiz / topo).rglob("*")):
            if arquivo.suffix not in EXTENSOES or not arquivo.is_file():
                continue
            arquivo = arquivo.resolve()
            em_src = src in arquivo.parents
            alvos_do_arquivo = donos.get(arquivo, set())
            if em_src and not alvos_do_arquivo and arquivo.suffix == ".cpp" \
                    and not PLATAFORMA.search(arquivo.name):
                continue  # a program of another system's build only
            if em_src and (arquivo.suffix == ".hpp" or not alvos_do_arquivo):
                sala = sala_da_pasta.get(arquivo.parent)
                if not sala:
                    faltas.append(f"{arquivo.relative_to(raiz)}: its folder is the room of no library")
                    continue
                alvos_do_arquivo = {sala}
            if not alvos_do_arquivo:
                continue
            permitidas = set()
            for alvo in alvos_do_arquivo:
                permitidas |= salas_permitidas(alvos, alvo)
            texto = arquivo.read_text(encoding="utf-8", errors="replace")
            for incluido in INCLUDE.findall(texto):
                nome = f"{arquivo.relative_to(raiz)}: \"{incluido}\""
                destino = (src / incluido).resolve()
                if ".." in Path(incluido).parts:
                    faltas.append(f"{nome} climbs out of its folder")
                elif destino.is_file() and src in destino.parents:
                    sala = sala_da_pasta.get(destino.parent)
                    if sala not in permitidas:
                        quem = ", ".join(sorted(alvos_do_arquivo))
                        faltas.append(f"{nome} is of room {sala or destino.parent}, which {quem} does not link")
                elif em_src:
                    faltas.append(f"{nome} names no room of src/")
    return faltas


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    faltas = verificar(Path(sys.argv[1]), ler_mapa(Path(sys.argv[2])))
    for falta in faltas:
        print(falta)
    return 1 if faltas else 0


if __name__ == "__main__":
    sys.exit(main())
