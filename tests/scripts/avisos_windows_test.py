#!/usr/bin/python3
"""scripts/windows/avisos.py against small Debian source packages made here:
the notices take each shipped component's Debian copyright and upstream
licence, from a 3.0 source (debian tarball) and a 1.0 one (diff.gz); a shipped
DLL or PostgreSQL file without a notice entry, or a licence file missing from
its source, stops it without writing anything."""

import gzip
import io
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts/windows/avisos.py"
TERMOS = "Termos de uso do Saldora\n\nCopyright © 2026 Equipe do Saldora.\n"


def tarball(destino: Path, arquivos: dict):
    modo = "w:xz" if destino.name.endswith(".xz") else "w:gz"
    with tarfile.open(destino, modo) as tar:
        for nome, texto in arquivos.items():
            dados = texto.encode("utf-8")
            info = tarfile.TarInfo(nome)
            info.size = len(dados)
            tar.addfile(info, io.BytesIO(dados))


def fonte(fontes: Path, pacote: str, versao: str, upstream: dict, copyright=None):
    """A source package: with `copyright` a 3.0 one, else a 1.0 one whose
    diff adds debian/copyright (then given by `upstream`'s "diff" key)."""
    base = versao.split("-")[0]
    orig = f"{pacote}_{base}.orig.tar.gz"
    tarball(fontes / orig, {f"{pacote}-{base}/{n}": t for n, t in upstream.items()
                            if n != "diff"})
    (fontes / f"{pacote}_{versao}.dsc").write_text(
        f"Source: {pacote}\nVersion: {versao}\nFiles:\n 0123 100 {orig}\n", encoding="utf-8")
    if copyright is not None:
        tarball(fontes / f"{pacote}_{versao}.debian.tar.xz", {"debian/copyright": copyright})
    else:
        linhas = upstream["diff"].splitlines()
        diff = (f"--- {pacote}-{base}.orig/debian/control\n+++ {pacote}-{base}/debian/control\n"
                "@@ -0,0 +1 @@\n+Source: x\n"
                f"--- {pacote}-{base}.orig/debian/copyright\n"
                f"+++ {pacote}-{base}/debian/copyright\n@@ -0,0 +1,{len(linhas)} @@\n"
                + "".join(f"+{l}\n" for l in linhas)
                + f"--- {pacote}-{base}.orig/debian/rules\n+++ {pacote}-{base}/debian/rules\n"
                "@@ -0,0 +1 @@\n+regras\n")
        (fontes / f"{pacote}_{versao}.diff.gz").write_bytes(gzip.compress(diff.encode("utf-8")))


class Avisos(unittest.TestCase):
    def setUp(self):
        self.pasta = Path(tempfile.mkdtemp(prefix="avisos."))
        self.fontes = self.pasta / "fontes"
        self.palco = self.pasta / "palco"
        (self.palco / "pgsql/lib").mkdir(parents=True)
        (self.palco / "pgsql/bin").mkdir()
        self.fontes.mkdir()
        fonte(self.fontes, "libsodium", "1.0.18-1+deb12u1", {"LICENSE": "ISC: texto do sódio\n"},
              copyright="Files: *\nCopyright: 2013 Autor do Sódio\nLicense: ISC\n")
        fonte(self.fontes, "pcre2", "10.42-1",
              {"LICENCE": "PCRE2 LICENCE texto\n",
               "diff": "Files: *\nCopyright: 1997 Autor do PCRE\nLicense: BSD-3-clause"})
        fonte(self.fontes, "postgresql-15", "15.18-0+deb12u1",
              {"COPYRIGHT": "PostgreSQL Database Management System\n"},
              copyright="Copyright: Grupo Global de Desenvolvimento do PostgreSQL\n")
        for nome in ["libsodium-23.dll", "libpcre2-8-0.dll", "pgsql/lib/plpgsql.dll",
                     "saldora.exe", "saldora-ocr.dll", "qt.conf"]:
            (self.palco / nome).write_bytes(b"MZ")
        (self.pasta / "termos.txt").write_text(TERMOS, encoding="utf-8")

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.pasta)], check=True)

    def executar(self):
        return subprocess.run(["/usr/bin/python3", str(SCRIPT), str(self.fontes),
                               str(self.palco), str(self.pasta / "termos.txt"),
                               str(self.pasta / "pagina.txt")],
                              capture_output=True, text=True)

    def test_cada_componente_com_o_copyright_debian_e_a_licenca_original(self):
        saida = self.executar()
        self.assertEqual(saida.returncode, 0, saida.stderr)
        bruto = (self.palco / "AVISOS.txt").read_bytes()
        self.assertTrue(bruto.startswith(b"\xef\xbb\xbf"))
        avisos = bruto[3:].decode("utf-8")
        self.assertNotIn("\n", avisos.replace("\r\n", ""), "fins de linha do Windows")
        for esperado in ["libsodium (pacote-fonte Debian libsodium 1.0.18-1+deb12u1)",
                         "Arquivos: libsodium-23.dll", "Copyright: 2013 Autor do Sódio",
                         "ISC: texto do sódio",
                         # The 1.0 source: its copyright as the diff adds it, whole.
                         "Arquivos: libpcre2-8-0.dll",
                         "Copyright: 1997 Autor do PCRE\r\nLicense: BSD-3-clause\r\n",
                         "PCRE2 LICENCE texto", "Arquivos: pgsql\\",
                         "PostgreSQL Database Management System"]:
            self.assertIn(esperado, avisos)
        self.assertNotIn("regras", avisos)
        self.assertNotIn("saldora.exe", avisos)
        self.assertNotIn("saldora-ocr.dll", avisos)
        # The licence page: the terms first, then the same notices.
        pagina = (self.pasta / "pagina.txt").read_bytes()
        self.assertTrue(pagina.startswith(b"\xff\xfe"))
        texto = pagina[2:].decode("utf-16-le")
        self.assertTrue(texto.startswith(TERMOS.replace("\n", "\r\n")))
        self.assertIn(avisos, texto)
        self.assertEqual((self.palco / "LICENCA.txt").read_bytes(),
                         b"\xef\xbb\xbf" + TERMOS.replace("\n", "\r\n").encode("utf-8"))

    def test_falhas_param_sem_gravar_nada(self):
        casos = {
            "uma DLL sem aviso": ("libnova.dll", "libnova.dll"),
            "uma DLL desconhecida ao lado do PostgreSQL": ("pgsql/bin/libextra.dll",
                                                           "pgsql/bin/libextra.dll"),
            "um arquivo desconhecido na pasta do PostgreSQL": ("pgsql/novo.txt",
                                                               "pgsql/novo.txt"),
            "dados do Tesseract de outra língua": ("tessdata/eng.traineddata",
                                                   "tessdata/eng.traineddata"),
            # zlib's notice comes from an installed Debian package here; a
            # source named in the table but absent stops it as well.
            "um componente sem o seu pacote-fonte": ("icuuc72.dll", "sem o pacote-fonte icu"),
        }
        for nome, (arquivo, motivo) in casos.items():
            with self.subTest(nome):
                (self.palco / arquivo).parent.mkdir(exist_ok=True)
                (self.palco / arquivo).write_bytes(b"MZ")
                saida = self.executar()
                (self.palco / arquivo).unlink()
                self.assertEqual(saida.returncode, 1)
                self.assertIn(motivo, saida.stderr)
                self.assertFalse((self.palco / "AVISOS.txt").exists())
                self.assertFalse((self.pasta / "pagina.txt").exists())

    def test_licenca_original_ausente_do_tarball(self):
        for orig in self.fontes.glob("libsodium_*.orig.tar.gz"):
            tarball(orig, {"libsodium-1.0.18/README": "sem licença\n"})
        saida = self.executar()
        self.assertEqual(saida.returncode, 1)
        self.assertIn("libsodium: LICENSE não está no tarball original", saida.stderr)


if __name__ == "__main__":
    unittest.main()
