#!/usr/bin/python3
"""scripts/direcao_salas.py on a small tree of three rooms (base, below; topo
and a library of headers only above it, linking base) and a test that links
topo through a support library:
the clean tree passes, and each planted fault (an include upwards, one past
the links, one through a link its users see only at link time, a circle of
links, an include that names no room or climbs out, src/ exposed as an include
folder) fails with a line that names it; a program only another build compiles
is passed over."""

import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts/direcao_salas.py"

ARQUIVOS = {
    "src/base/base.hpp": "#pragma once\n",
    "src/base/base.cpp": '#include "base/base.hpp"\n',
    "src/topo/topo.hpp": '#pragma once\n#include "base/base.hpp"\n',
    "src/topo/topo.cpp": '#include "topo/topo.hpp"\n',
    "src/topo/so_windows.cpp": '#include "base/base.hpp"\n',
    "src/cabecalhos/so.hpp": '#pragma once\n#include "base/base.hpp"\n',
    "tests/topo_test.cpp": '#include "topo/topo.hpp"\n#include "apoio.hpp"\n',
    "tests/apoio.hpp": "#pragma once\n",
}


def mapa(raiz: Path, trocas: dict) -> str:
    alvos = {
        "sala_base": {"TYPE": "STATIC_LIBRARY", "SOURCE_DIR": f"{raiz}/src/base",
                      "SALDORA_SALA": "base", "SOURCES": "base.cpp",
                      "INTERFACE_INCLUDE_DIRECTORIES": f"{raiz}/build/salas/sala_base"},
        "sala_topo": {"TYPE": "STATIC_LIBRARY", "SOURCE_DIR": f"{raiz}/src/topo",
                      "SALDORA_SALA": "topo", "SOURCES": "topo.cpp",
                      "LINK_LIBRARIES": "sala_base;Externa::X",
                      "INTERFACE_LINK_LIBRARIES": "sala_base"},
        "sala_cabecalhos": {"TYPE": "INTERFACE_LIBRARY", "SOURCE_DIR": f"{raiz}/src/cabecalhos",
                            "SALDORA_SALA": "cabecalhos", "INTERFACE_LINK_LIBRARIES": "sala_base"},
        "apoio": {"TYPE": "STATIC_LIBRARY", "SOURCE_DIR": f"{raiz}/tests",
                  "LINK_LIBRARIES": "sala_topo", "INTERFACE_LINK_LIBRARIES": "sala_topo"},
        "teste": {"TYPE": "EXECUTABLE", "SOURCE_DIR": f"{raiz}/tests",
                  "SOURCES": "topo_test.cpp", "LINK_LIBRARIES": "apoio"},
    }
    for (alvo, campo), valor in trocas.items():
        alvos[alvo][campo] = valor.replace("{raiz}", str(raiz))
    return "".join(f"{alvo}\t{campo}\t{valor}\n"
                   for alvo, campos in alvos.items() for campo, valor in campos.items())


def verificar(arquivos: dict, trocas: dict) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as pasta:
        raiz = Path(pasta)
        for nome, texto in {**ARQUIVOS, **arquivos}.items():
            (raiz / nome).parent.mkdir(parents=True, exist_ok=True)
            (raiz / nome).write_text(texto)
        (raiz / "mapa.tsv").write_text(mapa(raiz, trocas))
        return subprocess.run([str(SCRIPT), str(raiz), str(raiz / "mapa.tsv")],
                              capture_output=True, text=True, check=False)


class DirecaoSalas(unittest.TestCase):
    def test_arvore_limpa_passa(self):
        saida = verificar({}, {})
        self.assertEqual((saida.returncode, saida.stdout), (0, ""))

    def test_faltas_plantadas(self):
        casos = [
            ("include upwards",
             {"src/base/base.cpp": '#include "topo/topo.hpp"\n'}, {},
             'src/base/base.cpp: "topo/topo.hpp" is of room sala_topo, which sala_base does not link'),
            ("a header upwards",
             {"src/base/base.hpp": '#include "topo/topo.hpp"\n'}, {},
             'src/base/base.hpp: "topo/topo.hpp" is of room sala_topo'),
            ("a platform file outside this build, past its room's links",
             {"src/base/so_windows.cpp": '#include "topo/topo.hpp"\n'}, {},
             'src/base/so_windows.cpp: "topo/topo.hpp" is of room sala_topo'),
            ("a room reached only through another room",
             {"tests/topo_test.cpp": '#include "base/base.hpp"\n'}, {},
             'tests/topo_test.cpp: "base/base.hpp" is of room sala_base, which teste does not link'),
            ("a link seen only at link time",
             {}, {("apoio", "INTERFACE_LINK_LIBRARIES"): "$<LINK_ONLY:sala_topo>"},
             'tests/topo_test.cpp: "topo/topo.hpp" is of room sala_topo, which teste does not link'),
            ("rooms in a circle",
             {}, {("sala_base", "LINK_LIBRARIES"): "sala_topo"},
             "rooms linked in a circle: sala_base -> sala_topo -> sala_base"),
            ("an include that names no room",
             {"src/topo/topo.cpp": '#include "topo.hpp"\n'}, {},
             'src/topo/topo.cpp: "topo.hpp" names no room of src/'),
            ("an include that climbs out",
             {"src/topo/topo.cpp": '#include "../base/base.hpp"\n'}, {},
             'src/topo/topo.cpp: "../base/base.hpp" climbs out of its folder'),
            ("a program of another system's build only is passed over",
             {"src/topo/so_no_outro.cpp": '#include "nada/nada.hpp"\n'}, {}, None),
            ("a source in a folder that is no room",
             {"src/solta/solta.hpp": "\n"}, {},
             "src/solta/solta.hpp: its folder is the room of no library"),
            ("src/ exposed",
             {}, {("sala_topo", "INTERFACE_INCLUDE_DIRECTORIES"): "{raiz}/src"},
             "sala_topo: exposes src as an include folder"),
            ("a room's folder exposed",
             {}, {("sala_topo", "INTERFACE_INCLUDE_DIRECTORIES"): "{raiz}/src/topo"},
             "sala_topo: exposes src/topo as an include folder"),
            ("a library of headers only past its links",
             {"src/cabecalhos/so.hpp": '#include "topo/topo.hpp"\n'}, {},
             'src/cabecalhos/so.hpp: "topo/topo.hpp" is of room sala_topo, which sala_cabecalhos'),
        ]
        for nome, arquivos, trocas, esperado in casos:
            with self.subTest(nome):
                saida = verificar(arquivos, trocas)
                if esperado is None:
                    self.assertEqual((saida.returncode, saida.stdout), (0, ""))
                    continue
                self.assertEqual(saida.returncode, 1, saida.stdout)
                self.assertIn(esperado, saida.stdout)


if __name__ == "__main__":
    unittest.main()
