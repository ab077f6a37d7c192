#!/usr/bin/python3
"""Writes the notices of the components the Windows program folder ships.

    avisos.py FONTES PALCO TERMOS PAGINA

FONTES is the folder of the Debian source packages the Windows prefix was
built from (*.dsc, *.debian.tar.xz or *.diff.gz, *.orig.tar.*); PALCO the
staged program folder. Every DLL (but Saldora's own), font, Tesseract data
and PostgreSQL file of PALCO is matched against COMPONENTES below; one that
matches none stops the script with code 1, naming it, so that nothing ships
without its notice. Each component found gets its Debian copyright file and
the upstream licence files its source holds; the common licence texts they
refer to (Debian's /usr/share/common-licenses) follow once at the end.

PALCO then gets AVISOS.txt (the notices) and LICENCA.txt (TERMOS, Saldora's
own terms), as UTF-8 with a byte-order mark and Windows line ends (Notepad's
choice); PAGINA gets the terms, then the notices, as UTF-16 with a byte-order
mark, the installer's licence page text.
"""

import fnmatch
import gzip
import re
import sys
import tarfile
from dataclasses import dataclass, field
from pathlib import Path

LICENCAS_COMUNS = Path("/usr/share/common-licenses")
DOC = Path("/usr/share/doc")


@dataclass
class Componente:
    nome: str
    arquivos: list            # patterns on the path inside PALCO or the file's name, lower case
    fonte: str = ""           # the Debian source package in FONTES
    originais: list = field(default_factory=list)  # licence files in its orig tarball
    doc: str = ""             # or the installed Debian package whose copyright is taken
    comuns: list = field(default_factory=list)     # /usr/share/common-licenses texts


# The first component whose pattern matches a file takes it.
COMPONENTES = [
    Componente("PostgreSQL (o banco de dados local e a libpq)",
               ["libpq.dll", "pgsql/bin/*.exe", "pgsql/lib/*", "pgsql/share/*"],
               fonte="postgresql-15", originais=["COPYRIGHT"]),
    Componente("zlib", ["zlib1.dll"], doc="libz-mingw-w64"),
    Componente("Qt 6 (qtbase)",
               ["qt6*.dll", "plugins/platforms/qwindows.dll",
                "plugins/styles/qwindowsvistastyle.dll"],
               fonte="qt6-base", comuns=["LGPL-3", "GPL-3"]),
    Componente("Traduções do Qt", ["translations/qt*_pt_br.qm"],
               doc="qt6-translations-l10n", comuns=["LGPL-3", "GPL-3"]),
    Componente("ICU", ["icu*.dll"], fonte="icu", originais=["icu/LICENSE"]),
    Componente("OpenSSL", ["libcrypto-*.dll", "libssl-*.dll"], fonte="openssl",
               originais=["LICENSE.txt"], comuns=["Apache-2.0"]),
    Componente("FreeType", ["libfreetype*.dll"], fonte="freetype"),
    Componente("PCRE2", ["libpcre2-*.dll"], fonte="pcre2", originais=["LICENCE"]),
    Componente("Poppler", ["libpoppler*.dll"], fonte="poppler", comuns=["GPL-2", "GPL-3"]),
    Componente("OpenJPEG", ["libopenjp2*.dll"], fonte="openjpeg2", originais=["LICENSE"]),
    Componente("Leptonica", ["libleptonica-*.dll"], fonte="leptonlib",
               originais=["leptonica-license.txt"]),
    Componente("Tesseract", ["libtesseract*.dll"], fonte="tesseract", originais=["LICENSE"],
               comuns=["Apache-2.0"]),
    Componente("Dados do Tesseract para português", ["tessdata/por.traineddata"],
               doc="tesseract-ocr-por", comuns=["Apache-2.0"]),
    Componente("Dados do Tesseract para a orientação da página", ["tessdata/osd.traineddata"],
               doc="tesseract-ocr-osd", comuns=["Apache-2.0"]),
    Componente("libsodium", ["libsodium*.dll"], fonte="libsodium", originais=["LICENSE"]),
    Componente("libxlsxwriter", ["libxlsxwriter*.dll"], fonte="libxlsxwriter",
               originais=["License.txt"]),
    Componente("minizip (da zlib)", ["libminizip*.dll"], fonte="zlib", originais=["LICENSE"]),
    Componente("Biblioteca de execução do GCC (libgcc, libstdc++)",
               ["libgcc_s_*.dll", "libstdc++-*.dll"],
               doc="gcc-mingw-w64-x86-64-posix-runtime", comuns=["GPL-3"]),
    Componente("winpthreads (MinGW-w64)", ["libwinpthread-*.dll"], doc="mingw-w64-x86-64-dev"),
    Componente("Fonte Roboto", ["fontes/*.ttf", "fontes/licenca-roboto.txt"],
               doc="fonts-roboto", comuns=["Apache-2.0"]),
]

# What PALCO holds that needs a notice: the libraries, the fonts, the Qt
# translations, Tesseract's data and the whole embedded PostgreSQL.
COM_AVISO = ["*.dll", "fontes/*", "translations/*", "tessdata/*", "pgsql/*"]
# Saldora's own modules beside the programs, under its own terms.
PROPRIOS = ["saldora*.dll"]

TRACO = "-" * 72


class Erro(Exception):
    pass


def versao_fonte(fontes: Path, pacote: str):
    """The .dsc of `pacote` in FONTES and its version (the newest file when
    several versions are there)."""
    dscs = sorted(fontes.glob(f"{pacote}_*.dsc"), key=lambda p: p.stat().st_mtime)
    if not dscs:
        raise Erro(f"sem o pacote-fonte {pacote} em {fontes}")
    dsc = dscs[-1]
    versao = re.search(r"^Version: (\S+)$", dsc.read_text(encoding="utf-8"), re.M)
    if not versao:
        raise Erro(f"{dsc} não diz a versão")
    return dsc, versao.group(1)


def copyright_debian(fontes: Path, pacote: str, dsc: Path) -> str:
    """debian/copyright of the source: in its debian tarball (format 3.0) or
    added by its diff (format 1.0)."""
    base = dsc.name[:-len(".dsc")]
    for tarball in fontes.glob(base + ".debian.tar.*"):
        with tarfile.open(tarball) as tar:
            return tar.extractfile("debian/copyright").read().decode("utf-8")
    for diff in fontes.glob(base + ".diff.gz"):
        linhas = gzip.decompress(diff.read_bytes()).decode("utf-8").splitlines()
        for i, linha in enumerate(linhas):
            if linha.startswith("+++ ") and linha.endswith("/debian/copyright"):
                tamanho = int(re.match(r"@@ -0,0 \+1(?:,(\d+))? @@", linhas[i + 1]).group(1) or 1)
                return "\n".join(l[1:] for l in linhas[i + 2:i + 2 + tamanho]) + "\n"
    raise Erro(f"sem debian/copyright para {pacote}")


def licencas_originais(fontes: Path, pacote: str, dsc: Path, nomes) -> list:
    """The named files of the orig tarball, each as (name, text)."""
    if not nomes:
        return []
    # The .dsc names its files; the main orig tarball is the one without a
    # component name (as "orig-ft2docs").
    nome = re.search(r"^ \S+ \d+ (\S+\.orig\.tar\.\w+)$", dsc.read_text(encoding="utf-8"), re.M)
    if not nome or not (fontes / nome.group(1)).is_file():
        raise Erro(f"sem o tarball original de {pacote}")
    achados = {}
    with tarfile.open(fontes / nome.group(1)) as tar:
        for membro in tar:
            # The tarball's top folder differs from one source to another.
            relativo = membro.name.split("/", 1)[-1]
            for nome in nomes:
                if membro.isfile() and (relativo == nome or membro.name == nome):
                    achados[nome] = tar.extractfile(membro).read().decode("utf-8", "replace")
    faltando = [n for n in nomes if n not in achados]
    if faltando:
        raise Erro(f"{pacote}: {', '.join(faltando)} não está no tarball original")
    return [(n, achados[n]) for n in nomes]


def arquivos_com_aviso(palco: Path):
    """Each file that needs a notice, as its path inside PALCO."""
    for arquivo in sorted(palco.rglob("*")):
        relativo = arquivo.relative_to(palco).as_posix()
        if (arquivo.is_file() and any(fnmatch.fnmatch(relativo.lower(), p) for p in COM_AVISO)
                and not any(fnmatch.fnmatch(relativo.lower(), p) for p in PROPRIOS)):
            yield relativo


def mostrado(relativo: str) -> str:
    """How a file is named in the notices: as Windows writes it, with the
    embedded PostgreSQL's many files (all but the DLLs beside its programs)
    as its folder."""
    minusculo = relativo.lower()
    if minusculo.startswith("pgsql/") and not fnmatch.fnmatch(minusculo, "pgsql/bin/*.dll"):
        return "pgsql\\"
    return relativo.replace("/", "\\")


def componente_de(relativo: str):
    nome = relativo.rsplit("/", 1)[-1]
    for componente in COMPONENTES:
        if any(fnmatch.fnmatch(relativo, p) or fnmatch.fnmatch(nome, p)
               for p in componente.arquivos):
            return componente
    return None


def avisos(fontes: Path, palco: Path) -> str:
    usados = {}
    sem_aviso = []
    for relativo in arquivos_com_aviso(palco):
        componente = componente_de(relativo.lower())
        if componente is None:
            sem_aviso.append(relativo)
            continue
        nomes = usados.setdefault(componente.nome, (componente, []))[1]
        if mostrado(relativo) not in nomes:
            nomes.append(mostrado(relativo))
    if sem_aviso:
        raise Erro("arquivos sem aviso de licença (inclua-os em COMPONENTES): "
                   + ", ".join(sem_aviso))

    partes = [
        "Avisos dos componentes incluídos no Saldora",
        "",
        "O Saldora inclui os componentes abaixo, de outros autores, cada um sob a",
        "sua própria licença, reproduzida a seguir. Foram compilados dos",
        "pacotes-fonte do Debian 12 indicados, onde está o código-fonte de cada um.",
    ]
    comuns = []
    for nome, (componente, arquivos) in usados.items():
        if componente.fonte:
            dsc, versao = versao_fonte(fontes, componente.fonte)
            origem = f"pacote-fonte Debian {componente.fonte} {versao}"
            textos = [("debian/copyright", copyright_debian(fontes, componente.fonte, dsc))]
            textos += licencas_originais(fontes, componente.fonte, dsc, componente.originais)
        else:
            copia = DOC / componente.doc / "copyright"
            if not copia.is_file():
                raise Erro(f"sem {copia}")
            origem = f"pacote Debian {componente.doc}"
            textos = [(str(copia), copia.read_text(encoding="utf-8"))]
        partes += ["", TRACO, f"{nome} ({origem})", "Arquivos: " + ", ".join(arquivos), TRACO]
        for titulo, texto in textos:
            partes += ["", f"[{titulo}]", "", texto.rstrip()]
        comuns += [c for c in componente.comuns if c not in comuns]
    if comuns:
        partes += ["", TRACO, "Textos das licenças citadas acima", TRACO]
        for nome in comuns:
            texto = (LICENCAS_COMUNS / nome).read_text(encoding="utf-8")
            partes += ["", f"[{nome}]", "", texto.rstrip()]
    return "\n".join(partes) + "\n"


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    fontes, palco, termos, pagina = map(Path, sys.argv[1:])
    try:
        texto = avisos(fontes, palco)
    except Erro as erro:
        print(f"avisos: {erro}", file=sys.stderr)
        return 1
    # Windows' line ends, for Notepad and the licence page alike.
    crlf = texto.replace("\n", "\r\n")
    inicio = termos.read_text(encoding="utf-8").replace("\n", "\r\n")
    (palco / "AVISOS.txt").write_bytes(b"\xef\xbb\xbf" + crlf.encode("utf-8"))
    (palco / "LICENCA.txt").write_bytes(b"\xef\xbb\xbf" + inicio.encode("utf-8"))
    pagina.write_bytes(b"\xff\xfe" + (inicio + "\r\n" + crlf).encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
