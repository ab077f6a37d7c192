#!/usr/bin/python3
"""The Windows installer under Wine, as a user and as an administrator run it.

In a private Wine prefix on a private Xvfb screen (1366x768), with the test
PostgreSQL server on 127.0.0.1 whose role password is given the characters the
settings file must quote:

1. an interactive install installs the program and writes no settings file
   (it asks nothing about the database); the program's first start shows
   the first-start window, where the local database (its default) and
   "Continuar" make the local database and the settings file; its server
   runs on 127.0.0.1 for the program's life and lets nobody in without the
   password; the uninstaller removes all it installed;
2. after another interactive install, the first start with a server typed
   into the first-start window ("Testar conexão", then "Continuar") writes
   the settings file in the reader's format, beside the program folder and
   the Start-menu entry (saldora.exe a windowed program, saldora-processar.exe
   a console one); the installed saldora.exe then opens the login window,
   with the program's icon, sized and centred by the program's rule on the
   screen;
3. the silent uninstaller removes every file, folder, shortcut and registry
   key the installer made, and the settings file it wrote;
4. a silent install (/S) takes the connection from the environment and
   writes the same settings file; the installed saldora-processar.exe writes,
   for a folder of statement PDFs with accented folder and file names (one
   of them a scan, read by the installed OCR), the same workbook and the
   same report as the Linux build; the silent uninstaller removes everything
   again;
5. silent installs whose settings cannot be written whole (a line break in a
   value, a port that is not 1 to 65535, a value longer than the installer's
   strings hold, or whose quoted form is) install nothing and end with code
   2; the longest host that can be written is written whole, beside every
   other line;
6. with Saldora open, the installer and the uninstaller change nothing and
   say why (silent: code 3 and the reason on stderr; interactive: the
   Repetir/Cancelar box); closed, the install again upgrades it, keeping the
   settings and the local database, and the user registered before still
   logs in; a file in use keeps the uninstaller from claiming success;
7. the install for this user only (interactive, and silent with
   /CurrentUser): into %LOCALAPPDATA%\Programs\Saldora with the HKCU entry
   and the user's Start menu, upgraded there, removed by its uninstaller;
8. with SALDORA_TESTE_CA_ASSINATURA naming the CA of the certificate the
   installer was built with, the installer, the installed programs and the
   uninstaller the install wrote carry Authenticode signatures that
   osslsigncode verifies against that CA.

    instalador_test.py INSTALADOR.exe BUILD_LINUX [PASTA_CAPTURAS]

BUILD_LINUX is a Linux build folder that holds saldora-processar.

Screenshots of the first-start window and the login window go to PASTA_CAPTURAS.
"""

import json
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[2]
SUPORTE = RAIZ / "tests" / "support"
PSQL = "/usr/lib/postgresql/15/bin/psql"
LARGURA_TELA, ALTURA_TELA = 1366, 768
# The characters the settings file has to quote or escape, a leading "@"
# (the reader drops one) and a blank at the end.
SENHA = '@ "aspas" \\barra, vírgula; ção '
# The same for typing into the program's window: xdotool's letters outside
# the keyboard map reach a Qt window under Wine wrong after the first one.
SENHA_DIGITADA = '@ "aspas" \\barra, virgula; cao '
CHAVE_DESINSTALAR = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Saldora"
ARQUIVOS_INSTALADOS = [
    "saldora.exe", "saldora-processar.exe", "desinstalar.exe", "qt.conf",
    "plugins/platforms/qwindows.dll", "plugins/styles/qwindowsvistastyle.dll",
    "pgsql/bin/initdb.exe", "pgsql/bin/pg_ctl.exe", "pgsql/bin/postgres.exe", "pgsql/bin/psql.exe",
    "pgsql/share/postgres.bki",
    "translations/qtbase_pt_BR.qm", "fontes/Roboto-Regular.ttf", "AVISOS.txt", "LICENCA.txt",
    "tessdata/por.traineddata", "tessdata/osd.traineddata",
]
EXTRATOS = {
    "layout1.txt": "Extrato CEF conta nº 1 – março.pdf",
    "layout2.txt": "Extrato CEF fundo – ação.pdf",
    "layout3.txt": "Banco do Brasil – conta é corrente.pdf",
    "layout4.txt": "Banco do Brasil – fundo ÇÃO.pdf",
    "layout5.txt": "Banrisul – conta.pdf",
    "layout6.txt": "Banrisul – fundo ü.pdf",
}
# A scan of one of today's prints: its row is read by the installed OCR
# module, with the DLLs and the language data the installer put beside it.
DIGITALIZADO = ("cef_govconta_2025.txt", "CEF – digitalizado.pdf")

# Saldora's own programs, signed when the build is given a certificate.
PROGRAMAS_PROPRIOS = ["saldora.exe", "saldora-processar.exe", "saldora-leitor.exe",
                      "desinstalar.exe"]
CA_ASSINATURA = os.environ.get("SALDORA_TESTE_CA_ASSINATURA")

resultados = {"passed": 0, "failed": 0}


class Falha(Exception):
    pass


def verificar(condicao, descricao, detalhe=""):
    if not condicao:
        resultados["failed"] += 1
        raise Falha(f"{descricao}{': ' + detalhe if detalhe else ''}")
    resultados["passed"] += 1
    print(f"ok - {descricao}", flush=True)


class Ambiente:
    """The private Xvfb screen, Wine prefix and PostgreSQL server, stopped at exit."""

    def __init__(self, pasta: Path):
        self.pasta = pasta
        self.xvfb = None
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": str(pasta / "wine"),
            "WINEDEBUG": "-all",
            # No Mono or Gecko install prompts on the first start.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # Wine takes Unix file names in the locale's encoding, and shows
            # its own dialogs (the folder chooser) in the locale's language.
            "LANG": "pt_BR.UTF-8",
            "LC_ALL": "pt_BR.UTF-8",
        })
        for chave in [k for k in self.env if k.startswith("SALDORA_BD_")]:
            del self.env[chave]
        self.pg = pasta / "pg"
        self.pg_iniciado = False

    def iniciar(self):
        leitura, escrita = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(escrita), "-screen", "0",
             f"{LARGURA_TELA}x{ALTURA_TELA}x24", "-nolisten", "tcp"],
            pass_fds=[escrita], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(escrita)
        with os.fdopen(leitura) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()
        # A persistent wineserver and a booted prefix, with every stream
        # redirected, so that Wine's services hold no pipe of ours open.
        self.wine_sem_saida(["wineserver", "-p"])
        self.wine_sem_saida(["wineboot", "-i"], timeout=300)
        subprocess.run([str(SUPORTE / "pg_servidor.sh"), "iniciar", str(self.pg)], check=True,
                       stdout=subprocess.DEVNULL)
        self.pg_iniciado = True

    def parar(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.pg_iniciado:
            subprocess.run([str(SUPORTE / "pg_servidor.sh"), "parar", str(self.pg)])
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def wine_sem_saida(self, comando, timeout=120, env=None):
        with open(self.pasta / "wine.log", "ab") as log:
            return subprocess.run(comando, env=env or self.env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log, timeout=timeout).returncode

    def esperar_wine(self):
        subprocess.run(["wineserver", "-w"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)

    def c(self, caminho: str) -> Path:
        """The Unix path of a path on Wine's C: drive."""
        return Path(self.env["WINEPREFIX"]) / "drive_c" / caminho

    def appdata(self) -> Path:
        return next(self.c("users").glob("*/AppData/Roaming"))

    def xdotool(self, *argumentos, timeout=60):
        if argumentos[:1] == ("search",) and "--sync" in argumentos:
            return self.esperar_janelas([a for a in argumentos if a != "--sync"], timeout)
        return subprocess.run(["xdotool", *argumentos], env=self.env, capture_output=True,
                              text=True, timeout=timeout, check=True).stdout

    def esperar_janelas(self, busca, timeout):
        """A search repeated until it finds a window. xdotool's own --sync
        gives up with an X error when a window it looks at vanishes meanwhile,
        which Wine's short-lived windows at a program's start do."""
        limite = time.monotonic() + timeout
        while True:
            achou = subprocess.run(["xdotool", *busca], env=self.env, capture_output=True,
                                   text=True, timeout=timeout)
            if achou.returncode == 0 and achou.stdout.strip():
                return achou.stdout
            if time.monotonic() > limite:
                raise subprocess.TimeoutExpired(["xdotool", *busca], timeout)
            time.sleep(0.5)

    def captura(self, janela, destino: Path):
        subprocess.run(["import", "-window", janela, str(destino)], env=self.env, check=True)

    def chave_registro_existe(self, chave=CHAVE_DESINSTALAR):
        return self.wine_sem_saida(["wine", "reg", "query", chave]) == 0

    def programas_usuario(self) -> Path:
        """%LOCALAPPDATA%\\Programs, where an install for this user only goes."""
        return next(self.c("users").glob("*/AppData/Local")) / "Programs"


def trocar_senha_bd(amb: Ambiente, porta: int, atual: str, nova: str):
    literal = nova.replace("'", "''")
    subprocess.run([PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                    str(porta), "-U", "saldora", "-d", "valida_user", "-c",
                    f"alter role saldora password '{literal}'"],
                   env={**amb.env, "PGPASSWORD": atual}, check=True)


def ajustar_senha_bd(amb: Ambiente):
    """The role's password becomes SENHA; returns the server's port."""
    ini = dict(l.split("=", 1) for l in (amb.pg / "saldora.ini").read_text().splitlines())
    trocar_senha_bd(amb, int(ini["porta_bd"]), ini["senha"], SENHA)
    return int(ini["porta_bd"])


def ca_windows(amb: Ambiente) -> str:
    """The test server's authority certificate as a Windows path (Wine's Z:)."""
    ini = dict(l.split("=", 1) for l in (amb.pg / "saldora.ini").read_text().splitlines())
    return "Z:" + ini["certificado_ca"].strip('"').replace("/", "\\")


def ini_esperado(porta, host="127.0.0.1", ca=None):
    senha = '"@' + SENHA.replace("\\", "\\\\").replace('"', '\\"') + '"'
    texto = (f"host={host}\r\nporta_bd={porta}\r\nbanco=valida_user\r\n"
             f"usuario=saldora\r\nsenha={senha}\r\n")
    if ca is not None:
        texto += 'certificado_ca="' + ca.replace("\\", "\\\\") + '"\r\n'
    return texto.encode("utf-8")


def instantaneo(amb: Ambiente):
    """What the installer may add and the uninstaller must take away again."""
    pastas = [amb.c("Program Files"), amb.c("ProgramData/Microsoft/Windows/Start Menu"),
              amb.appdata(), amb.programas_usuario()]
    return sorted(str(p) for raiz in pastas for p in raiz.rglob("*"))


def instalar_interativo(amb: Ambiente, instalador: Path, capturas: Path | None = None):
    """Clicks through the installer with its defaults."""
    processo = subprocess.Popen(["wine", str(instalador)], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    try:
        janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name",
                             "Saldora").split()[0]

        def teclas(*nomes, pausa=1.5):
            for nome in nomes:
                amb.xdotool("key", "--window", janela, nome)
                time.sleep(pausa)

        time.sleep(2)
        teclas("Return")  # welcome
        if capturas is not None:
            # The licence page's megabyte of notices takes Wine a few seconds.
            time.sleep(5)
            amb.captura(janela, capturas / "instalador_licenca.png")
        teclas("Return")  # the licence: "Eu Concordo"
        if capturas is not None:
            amb.captura(janela, capturas / "instalador_modo.png")
        teclas("Return", "Return")  # the install's kind (all users), folder (which installs)
        limite = time.monotonic() + 180
        while not amb.c("Program Files/Saldora/desinstalar.exe").exists():
            if time.monotonic() > limite or processo.poll() is not None:
                verificar(False, "o instalador chega ao fim da instalação")
            time.sleep(1)
        time.sleep(3)
        teclas("Return")  # finish
        processo.wait(timeout=60)
    finally:
        if processo.poll() is None:
            processo.kill()
            processo.wait()
    amb.esperar_wine()


def verificar_instalacao(amb: Ambiente, porta: int, como: str, ca=None):
    pasta = amb.c("Program Files/Saldora")
    faltando = [a for a in ARQUIVOS_INSTALADOS if not (pasta / a).is_file()]
    verificar(not faltando, f"{como}: a pasta do programa está completa", str(faltando))
    verificar(amb.c("ProgramData/Microsoft/Windows/Start Menu/Programs/Saldora.lnk").is_file(),
              f"{como}: o atalho do menu Iniciar existe")
    verificar(amb.chave_registro_existe(), f"{como}: o desinstalador está registrado")
    # The program opens no console window; the batch command is one.
    for programa, subsistema in [("saldora.exe", "(Windows GUI)"),
                                 ("saldora-processar.exe", "(Windows CUI)")]:
        cabecalho = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(pasta / programa)],
                                   capture_output=True, text=True).stdout
        linha = next((l for l in cabecalho.splitlines() if l.startswith("Subsystem")), "")
        verificar(linha.endswith(subsistema), f"{como}: {programa} é {subsistema}", linha)
    # DPI-unaware by its manifest: at 125 %, 150 % or 200 % Windows enlarges
    # the whole window, whose sizes stay the program's pixels. (Wine neither
    # stretches such windows nor tells another process a window's awareness,
    # so the declaration is what can be checked here.)
    manifesto = (pasta / "saldora.exe").read_bytes()
    verificar(re.search(rb"<dpiAware [^>]*>false</dpiAware>", manifesto)
              and re.search(rb"<dpiAwareness [^>]*>unaware</dpiAwareness>", manifesto),
              f"{como}: saldora.exe se declara sem ajuste de DPI no manifesto")
    ini = amb.appdata() / "Saldora/saldora.ini"
    if porta is None:
        verificar(not ini.exists(), f"{como}: nenhum saldora.ini foi gravado")
        return
    lido = ini.read_bytes() if ini.exists() else b""
    verificar(lido == ini_esperado(porta, ca=ca),
              f"{como}: saldora.ini com os valores citados como o leitor espera", repr(lido))


def verificar_assinaturas(arquivos, como: str):
    """Each file's Authenticode signature verified against the test's CA."""
    if not CA_ASSINATURA:
        return
    for arquivo in arquivos:
        saida = subprocess.run(["osslsigncode", "verify", "-CAfile", CA_ASSINATURA,
                                "-in", str(arquivo)], capture_output=True, text=True)
        verificar(saida.returncode == 0 and "Succeeded" in saida.stdout,
                  f"{como}: {arquivo.name} tem assinatura que confere com o certificado dado",
                  (saida.stdout + saida.stderr)[-400:])


def medir_janela(amb: Ambiente, titulo: str, exigir=True):
    """Screen size, outer frame and client area as Windows reports them."""
    programa = amb.pasta / "janela_windows.exe"
    if not programa.exists():
        subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2",
                        str(Path(__file__).with_name("janela_windows.c")), "-o", str(programa),
                        "-luser32"], check=True)
    saida = amb.pasta / "janela_windows.txt"
    with open(saida, "wb") as log:
        codigo = subprocess.run(["wine", str(programa), titulo], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.DEVNULL, timeout=120).returncode
    if codigo != 0:
        if not exigir:
            return None
        verificar(False, f"o Windows encontra a janela \"{titulo}\"")
    medida = {}
    for linha in saida.read_text().splitlines():
        nome, *valores = linha.split()
        medida[nome] = [int(v) for v in valores]
    return medida


def xwininfo_origem(amb: Ambiente, janela: str):
    info = subprocess.run(["xwininfo", "-id", janela], env=amb.env, capture_output=True,
                          text=True, check=True).stdout
    valores = {}
    for linha in info.splitlines():
        chave, _, valor = linha.strip().partition(":")
        valores[chave] = valor.strip()
    return [int(valores["Absolute upper-left X"]), int(valores["Absolute upper-left Y"])]


def icone_igual_ao_do_programa(amb: Ambiente, janela: str):
    """Whether the 32 × 32 icon Wine gives the X window (_NET_WM_ICON, from
    the window's Windows icon) is Saldora's: the same opaque pixels and mean
    colour as the program's PNG at that size (Wine's default icon is
    another picture)."""
    from PIL import Image
    texto = subprocess.run(["xprop", "-id", janela, "-notype", "32c", "_NET_WM_ICON"],
                           env=amb.env, capture_output=True, text=True).stdout
    valores = [int(v) for v in texto.partition("=")[2].replace(",", " ").split()]
    if valores[:2] != [32, 32]:
        return False
    pixels = [((p >> 16) & 255, (p >> 8) & 255, p & 255) for p in valores[2:2 + 32 * 32]
              if (p >> 24) & 255 > 128]
    png = Image.open(RAIZ / "src/startup/recursos/saldora.png").convert("RGBA").resize((32, 32))
    esperados = [p[:3] for p in png.getdata() if p[3] > 128]

    def media(lista):
        return [sum(p[k] for p in lista) / max(len(lista), 1) for k in range(3)]
    return (abs(len(pixels) - len(esperados)) <= 32
            and all(abs(a - b) <= 8 for a, b in zip(media(pixels), media(esperados))))


def clicar(amb: Ambiente, medida, x, y):
    """Clicks at (x, y) inside a window's client area."""
    amb.xdotool("mousemove", str(medida["cliente"][0] + x), str(medida["cliente"][1] + y),
                "click", "1")
    time.sleep(1)


def esperar_janela(amb: Ambiente, titulo: str, largura: int, altura: int):
    limite = time.monotonic() + 60
    while True:
        try:
            medida = medir_janela(amb, titulo, exigir=False)
        except subprocess.TimeoutExpired:
            medida = None
        if medida and medida["cliente"][2:] == [largura, altura]:
            return medida
        if time.monotonic() > limite:
            verificar(False, f"a janela \"{titulo}\" abre", str(medida))
        time.sleep(1)


def escolher_pasta_pelo_programa(amb: Ambiente, login, capturas: Path, porta: int, senha=SENHA):
    """Signs in, opens the processing window, picks the accented folder in the
    system's folder chooser by typing its path, and runs it."""
    subprocess.run([PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                    str(porta), "-U", "saldora", "-d", "valida_user", "-c",
                    # An account of the kind older rows are: its password in plain text.
                    "insert into usuario (nome, usuario, senha) values "
                    "('Contadora', 'contadora', 'segredo')"],
                   env={**amb.env, "PGPASSWORD": senha}, check=True)
    pasta = pasta_extratos(amb.pasta / "seletor")
    clicar(amb, login, 150, 95)
    amb.xdotool("type", "--delay", "40", "contadora")
    clicar(amb, login, 150, 145)
    amb.xdotool("type", "--delay", "40", "segredo")
    amb.xdotool("key", "Return")
    principal = esperar_janela(amb, "Saldora", 250, 240)
    clicar(amb, principal, 125, 50)
    processo = esperar_janela(amb, "Processar extratos", 500, 105)
    clicar(amb, processo, 480, 50)
    # Wine's chooser is titled with its own "Selecionar pasta".
    dialogo = amb.xdotool("search", "--sync", "--onlyvisible", "--name",
                          "^Selecionar pasta$").split()[0]
    time.sleep(2)
    amb.captura(dialogo, capturas / "seletor_windows.png")
    amb.xdotool("type", "--delay", "40", "Z:" + str(pasta).replace("/", "\\"))
    # Return may first open the typed folder in the list; the next one picks it.
    for _ in range(3):
        aberto = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                 "^Selecionar pasta$"], env=amb.env, capture_output=True)
        if aberto.returncode != 0:
            break
        amb.xdotool("key", "Return")
        time.sleep(3)
    verificar(aberto.returncode != 0, "o seletor de pastas do Windows fecha com a pasta digitada")
    amb.captura("root", capturas / "processar_escolhida.png")
    clicar(amb, processo, 340, 85)
    planilha = pasta / "conciliação.xlsx"
    limite = time.monotonic() + 120
    while not planilha.exists() and time.monotonic() < limite:
        time.sleep(1)
    time.sleep(2)
    amb.captura("root", capturas / "processar_concluido.png")
    verificar(planilha.exists(),
              "a pasta com acentos escolhida no seletor do Windows volta intacta e recebe a planilha",
              str(sorted(p.name for p in pasta.iterdir())))


def verificar_janela_login(amb: Ambiente, capturas: Path, porta: int, senha=SENHA):
    log = open(amb.pasta / "saldora.log", "wb")
    processo = subprocess.Popen(["wine", r"C:\Program Files\Saldora\saldora.exe"], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Saldora$",
                             timeout=120).split()[0]
        time.sleep(2)
        amb.captura("root", capturas / "login_tela.png")
        amb.captura(janela, capturas / "login.png")
        medida = medir_janela(amb, "Saldora")
        verificar(medida["tela"] == [LARGURA_TELA, ALTURA_TELA],
                  "o Wine informa ao programa o tamanho da tela do X", str(medida["tela"]))
        verificar(medida["cliente"][2:] == [300, 280], "a janela de login tem 300 × 280",
                  str(medida["cliente"]))
        verificar(icone_igual_ao_do_programa(amb, janela),
                  "a janela de login mostra o ícone do Saldora")
        # The rule places the window's outer edge. Qt on Windows leaves the
        # invisible resize borders at the sides out of it (as Windows 10 and
        # 11 draw them), so the top of the frame and the left of the client
        # area are where the rule says; the frame's sides are then centred.
        x_regra, y_regra = LARGURA_TELA // 2 - 150, ALTURA_TELA // 2 - 140
        moldura, cliente = medida["moldura"], medida["cliente"]
        verificar([cliente[0], moldura[1]] == [x_regra, y_regra]
                  and moldura[0] + moldura[2] == LARGURA_TELA,
                  "a janela de login abre centralizada na tela",
                  f"moldura {moldura}, cliente {cliente}, regra {[x_regra, y_regra]}")
        x_cliente = xwininfo_origem(amb, janela)
        verificar(x_cliente == medida["cliente"][:2],
                  "o X mostra a janela onde o Windows a colocou",
                  f"X {x_cliente}, Windows {medida['cliente'][:2]}")
        escolher_pasta_pelo_programa(amb, medida, capturas, porta, senha)
    finally:
        processo.send_signal(signal.SIGTERM)
        try:
            processo.wait(timeout=30)
        except subprocess.TimeoutExpired:
            processo.kill()
            processo.wait()
        log.close()
    subprocess.run(["wine", "taskkill", "/F", "/IM", "saldora.exe"], env=amb.env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    amb.esperar_wine()


def psql_local(amb: Ambiente, ini, senha):
    """Whether the role saldora logs in to the local cluster with `senha`."""
    return subprocess.run([PSQL, "-X", "-q", "-h", "127.0.0.1", "-p", ini["porta_bd"], "-U",
                           "saldora", "-d", "valida_user", "-c", "select count(*) from usuario"],
                          env={**amb.env, "PGPASSWORD": senha, "PGCONNECT_TIMEOUT": "10"},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


# The first-start window (client area 480 × 448) and where its widgets lie.
TITULO_PRIMEIRA = "Saldora - banco de dados"
OPCAO_SERVIDOR, CAMPO_HOST, CAMPO_PORTA, CAMPO_SENHA = (100, 86), (290, 122), (290, 158), (290, 266)
CAMPO_CA = (240, 302)
BOTAO_TESTAR, BOTAO_CONTINUAR = (190, 418), (400, 418)


def ini_do_programa(porta, ca):
    """The settings file the first-start window writes for the test server."""
    def citar(valor):
        return '"' + ("@" if valor.startswith("@") else "") + \
            valor.replace("\\", "\\\\").replace('"', '\\"') + '"'
    return (f"host={citar('127.0.0.1')}\nporta_bd={porta}\nbanco={citar('valida_user')}\n"
            f"usuario={citar('saldora')}\nsenha={citar(SENHA_DIGITADA)}\n"
            f"certificado_ca={citar(ca)}\n").encode("utf-8")


# The all-users Start-menu entry, started as the shell starts it; "start
# /wait" ends when the program does.
PELO_MENU_INICIAR = ["wine", "start", "/wait",
                     r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Saldora.lnk"]


def abrir_primeira_vez(amb: Ambiente, capturas: Path, nome: str,
                       comando=("wine", r"C:\Program Files\Saldora\saldora.exe")):
    """Starts the installed program without settings; it meets the
    first-start window, which is measured and captured."""
    log = open(amb.pasta / f"{nome}.log", "wb")
    processo = subprocess.Popen(list(comando), env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITULO_PRIMEIRA}$",
                         timeout=180).split()[0]
    medida = esperar_janela(amb, TITULO_PRIMEIRA, 480, 448)
    time.sleep(1)
    amb.captura(janela, capturas / f"{nome}.png")
    return processo, log, medida


def escolher_servidor_na_primeira_abertura(amb: Ambiente, porta: int, capturas: Path):
    """Chooses the test server in the first-start window: its test says the
    connection works, and "Continuar" writes the settings file and opens the
    login window. The program is then closed."""
    processo, log, medida = abrir_primeira_vez(amb, capturas, "primeira_abertura_servidor")
    arquivo_ini = amb.appdata() / "Saldora/saldora.ini"
    try:
        clicar(amb, medida, *OPCAO_SERVIDOR)
        clicar(amb, medida, *CAMPO_HOST)
        amb.xdotool("type", "--delay", "40", "127.0.0.1")
        clicar(amb, medida, *CAMPO_PORTA)
        amb.xdotool("key", "ctrl+a")
        amb.xdotool("type", "--delay", "40", str(porta))
        clicar(amb, medida, *CAMPO_SENHA)
        amb.xdotool("type", "--delay", "40", SENHA_DIGITADA)
        # The server is reached over TLS, its certificate checked against the
        # test run's authority.
        clicar(amb, medida, *CAMPO_CA)
        amb.xdotool("type", "--delay", "20", ca_windows(amb))
        clicar(amb, medida, *BOTAO_TESTAR)
        caixa = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Aviso do sistema$",
                            timeout=60).split()[0]
        time.sleep(1)
        amb.captura("root", capturas / "primeira_abertura_teste.png")
        verificar(not arquivo_ini.exists(), "Testar conexão não grava nada")
        amb.xdotool("key", "--window", caixa, "Return")
        time.sleep(1)
        clicar(amb, medida, *BOTAO_CONTINUAR)
        amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Saldora$", timeout=120)
        lido = arquivo_ini.read_bytes() if arquivo_ini.exists() else b""
        verificar(lido == ini_do_programa(porta, ca_windows(amb)),
                  "Continuar com o servidor grava saldora.ini com os valores citados", repr(lido))
        verificar(not (next(amb.c("users").glob("*/AppData/Local")) / "Saldora/dados").exists(),
                  "com o servidor escolhido nenhum banco local é criado")
        amb.wine_sem_saida(["wine", "taskkill", "/IM", "saldora.exe"])
        processo.wait(timeout=60)
    finally:
        if processo.poll() is None:
            processo.kill()
            processo.wait()
        log.close()
    amb.esperar_wine()


def cadastrar_e_entrar(amb: Ambiente, capturas: Path):
    """At the login window of a fresh local database: an account made through
    the self-registration window, then a login with it."""
    login = esperar_janela(amb, "Saldora", 300, 280)
    clicar(amb, login, 120, 262)  # "Cadastre-se clicando aqui!"
    cadastro = esperar_janela(amb, "Cadastro usuario - conciliação", 440, 165)
    for (x, y), texto in [((250, 23), "Contadora Nova"), ((170, 63), "nova"),
                          ((170, 103), "s3nha.Nova")]:
        clicar(amb, cadastro, x, y)
        amb.xdotool("type", "--delay", "40", texto)
    amb.captura("root", capturas / "cadastro_banco_local.png")
    clicar(amb, cadastro, 275, 143)  # Salvar
    caixa = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Aviso do sistema$",
                        timeout=60).split()[0]
    time.sleep(1)
    amb.captura("root", capturas / "cadastro_salvo.png")
    amb.xdotool("key", "--window", caixa, "Return")
    time.sleep(2)
    # The first click after the box only gives the login window back its
    # activation under Wine.
    clicar(amb, login, 150, 20)
    principal = entrar(amb, "nova", "s3nha.Nova")
    verificar(principal["cliente"][2:] == [250, 240],
              "no banco local, a conta cadastrada pela janela de cadastro entra")


def verificar_primeira_abertura(amb: Ambiente, capturas: Path):
    """The installed program's first start for a user, from the Start menu,
    shows the first-start window; its default, the local database, and
    "Continuar" make the local database and its settings file, where an
    account is registered and signs in; the server runs while the program
    does and stops when it closes. The user's data then stays, as on an
    upgrade, and is removed by hand here."""
    processo, log, medida = abrir_primeira_vez(amb, capturas, "primeira_abertura",
                                               PELO_MENU_INICIAR)
    local = next(amb.c("users").glob("*/AppData/Local")) / "Saldora"
    arquivo_ini = amb.appdata() / "Saldora/saldora.ini"
    try:
        verificar(not arquivo_ini.exists() and not local.exists(),
                  "a janela da primeira abertura espera a escolha sem gravar nada")
        clicar(amb, medida, *BOTAO_CONTINUAR)
        janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Saldora$",
                             timeout=180).split()[0]
        time.sleep(2)
        amb.captura(janela, capturas / "login_banco_local.png")
        verificar((local / "dados/PG_VERSION").is_file() and arquivo_ini.is_file(),
                  "a primeira abertura cria o banco local e o arquivo de configuração")
        ini = dict(l.split("=", 1) for l in arquivo_ini.read_text().splitlines())
        verificar(ini["host"] == "127.0.0.1" and int(ini["porta_bd"]) < 49152,
                  "o banco local escuta em 127.0.0.1 numa porta abaixo de 49152", str(ini))
        verificar(psql_local(amb, ini, ini["senha"]), "o papel saldora entra com a sua senha")
        verificar(not psql_local(amb, ini, "errada"), "sem a senha ninguém entra")
        cadastrar_e_entrar(amb, capturas)
        # taskkill without /F asks the window to close, as its close button does.
        amb.wine_sem_saida(["wine", "taskkill", "/IM", "saldora.exe"])
        processo.wait(timeout=60)
        # "start /wait" may end as soon as the window has gone, while the
        # program still stops the server.
        limite = time.monotonic() + 60
        while psql_local(amb, ini, ini["senha"]) and time.monotonic() < limite:
            time.sleep(1)
        verificar(not psql_local(amb, ini, ini["senha"]),
                  "o servidor local é desligado quando o programa fecha")
    finally:
        if processo.poll() is None:
            processo.kill()
            processo.wait()
        log.close()
    amb.esperar_wine()
    shutil.rmtree(local, ignore_errors=True)
    shutil.rmtree(arquivo_ini.parent, ignore_errors=True)


def desinstalar(amb: Ambiente, antes, como: str, pasta=r"C:\Program Files\Saldora",
                chave=CHAVE_DESINSTALAR):
    amb.wine_sem_saida(["wine", pasta + r"\desinstalar.exe", "/S"])
    amb.esperar_wine()
    depois = instantaneo(amb)
    sobras = sorted(set(depois) - set(antes))
    verificar(not sobras, f"{como}: o desinstalador remove tudo o que foi instalado",
              "\n".join(sobras))
    verificar(not amb.chave_registro_existe(chave),
              f"{como}: a chave de desinstalação foi removida")


# The longest value the installer writes: its strings hold 1,023 characters,
# and one that long may have been cut.
MAIOR_VALOR = 1022


def verificar_valores_recusados(amb: Ambiente, instalador: Path, porta: int, antes):
    base = {"SALDORA_BD_HOST": "127.0.0.1", "SALDORA_BD_PORTA": str(porta),
            "SALDORA_BD_SENHA": SENHA}
    casos = {
        "uma quebra de linha na senha": {"SALDORA_BD_SENHA": "x\nhost=atacante"},
        "uma quebra de linha na porta": {"SALDORA_BD_PORTA": f"{porta}\r\nhost=atacante"},
        "uma quebra de linha no usuário": {"SALDORA_BD_USUARIO": "saldora\r"},
        "a porta 99999": {"SALDORA_BD_PORTA": "99999"},
        "a porta 0": {"SALDORA_BD_PORTA": "0"},
        "a porta com letras": {"SALDORA_BD_PORTA": "54x2"},
        "uma senha de 1.100 caracteres": {"SALDORA_BD_SENHA": "s" * 1100},
        "um host do tamanho das cadeias do instalador": {"SALDORA_BD_HOST": "h" * 1023},
        "uma senha que citada passa do limite": {"SALDORA_BD_SENHA": "\\" * 600},
        "uma quebra de linha na autoridade": {"SALDORA_BD_CA": "C:\\ca.crt\nhost=atacante"},
        "sem_tls que não é sim": {"SALDORA_BD_SEM_TLS": "1"},
    }
    for nome, mudanca in casos.items():
        codigo = amb.wine_sem_saida(["wine", str(instalador), "/S"], timeout=300,
                                    env={**amb.env, **base, **mudanca})
        amb.esperar_wine()
        verificar(codigo == 2 and instantaneo(amb) == antes,
                  f"instalação silenciosa com {nome}: recusada, nada instalado",
                  f"código {codigo}")
    host = "h" * MAIOR_VALOR
    codigo = amb.wine_sem_saida(["wine", str(instalador), "/S"], timeout=300,
                                env={**amb.env, **base, "SALDORA_BD_HOST": host})
    amb.esperar_wine()
    ini = amb.appdata() / "Saldora/saldora.ini"
    lido = ini.read_bytes() if ini.exists() else b""
    verificar(codigo == 0 and lido == ini_esperado(porta, host),
              f"instalação silenciosa com um host de {MAIOR_VALOR} caracteres: gravado inteiro",
              f"código {codigo}, {lido[-200:]!r}")
    desinstalar(amb, antes, "depois da instalação com o maior host")


def pasta_extratos(base: Path) -> Path:
    pasta = base / "Prefeitura de São João" / "Extratos de março"
    pasta.mkdir(parents=True)
    argumentos = []
    for texto, nome in EXTRATOS.items():
        argumentos += [str(pasta / nome), str(RAIZ / "tests/data/extratos" / texto)]
    subprocess.run(["/usr/bin/python3", str(SUPORTE / "gerar_pdf.py"), *argumentos], check=True)
    subprocess.run(["/usr/bin/python3", str(SUPORTE / "gerar_pdf.py"), str(pasta / DIGITALIZADO[1]),
                    str(RAIZ / "tests/data/extratos_atuais" / DIGITALIZADO[0]),
                    "--forma", "digitalizada"], check=True)
    return pasta


def ler_planilha(arquivo: Path):
    saida = subprocess.run(["/usr/bin/python3", str(SUPORTE / "ler_planilha.py"), str(arquivo)],
                           capture_output=True, text=True, check=True).stdout
    return json.loads(saida)


def verificar_lote(amb: Ambiente, processar_linux: Path):
    linux = pasta_extratos(amb.pasta / "linux")
    windows = pasta_extratos(amb.pasta / "windows")
    saida_linux = subprocess.run([str(processar_linux), str(linux)], capture_output=True,
                                 check=False)
    saida_windows = amb.pasta / "processar_windows.txt"
    with open(saida_windows, "wb") as log:
        codigo = subprocess.run(["wine", r"C:\Program Files\Saldora\saldora-processar.exe",
                                 str(windows)], env=amb.env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.DEVNULL, timeout=300).returncode
    verificar(saida_linux.returncode == 0 and codigo == 0,
              "saldora-processar termina com 0 no Linux e no Windows",
              f"{saida_linux.returncode} e {codigo}")
    # The rows follow each system's folder listing, alphabetical on Windows
    # and in the file system's own order on Linux.
    relatorio_windows = saida_windows.read_bytes().replace(b"\r\n", b"\n").decode("utf-8")
    relatorio_linux = saida_linux.stdout.decode("utf-8")
    verificar(sorted(relatorio_windows.splitlines()) == sorted(relatorio_linux.splitlines()),
              "o relatório do Windows, em UTF-8, tem as linhas do relatório do Linux",
              relatorio_windows)
    planilha_linux = linhas_em_ordem(ler_planilha(linux / "conciliação.xlsx"))
    planilha_windows = linhas_em_ordem(ler_planilha(windows / "conciliação.xlsx"))
    verificar(planilha_windows == planilha_linux,
              "a planilha do Windows é igual à do Linux para a pasta com acentos")
    verificar(len(planilha_windows["linhas"]) == len(EXTRATOS) + 1,
              "a planilha tem uma linha por extrato", str(planilha_windows["linhas"]))
    verificar("1 linha foi lida de uma imagem: confira o saldo" in relatorio_windows,
              "o extrato digitalizado é lido pelo OCR instalado", relatorio_windows)


PRIMEIRA_LINHA = 6  # the statements' rows start below the header row


def linhas_em_ordem(planilha):
    """The workbook with its statement rows (cells and heights) put in one order."""
    linhas = {}
    for coordenada in list(planilha["cells"]):
        numero = int("".join(c for c in coordenada if c.isdigit()))
        if numero >= PRIMEIRA_LINHA:
            coluna = "".join(c for c in coordenada if c.isalpha())
            linhas.setdefault(numero, {})[coluna] = planilha["cells"].pop(coordenada)
    alturas = planilha["rows"]
    planilha["linhas"] = sorted(
        json.dumps({"celulas": celulas, "altura": alturas.pop(str(n), None)}, sort_keys=True)
        for n, celulas in linhas.items())
    return planilha


# The install for this user only and the checks of an open Saldora.
CHAVE_DESINSTALAR_USUARIO = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Saldora"
PASTA_TODOS = r"C:\Program Files\Saldora"
# Wine's user: the Unix one, in the domain of Wine's computer name.
USUARIO_WINE = f"{socket.gethostname().split('.')[0].upper()[:15]}\\{pwd.getpwuid(os.getuid()).pw_name}"
ABERTO_POR = f"O Saldora está aberto pelo usuário {USUARIO_WINE}: feche o Saldora"


def windows(amb: Ambiente, caminho: Path) -> str:
    """The Windows path of a file on Wine's C: drive."""
    return "C:\\" + str(caminho.relative_to(amb.c(""))).replace("/", "\\")


def executar(amb: Ambiente, comando, timeout=300, esperar_wine=True, env=None):
    """Runs a Windows program to its end (and, with `esperar_wine`, every
    program it started: not while Saldora is open); returns its code and its
    stderr, through a file: Wine's services would hold a pipe open."""
    erro = amb.pasta / "stderr.txt"
    with open(erro, "wb") as arquivo:
        codigo = subprocess.run(comando, env=env or amb.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=arquivo,
                                timeout=timeout).returncode
    if esperar_wine:
        amb.esperar_wine()
    return codigo, erro.read_text(encoding="utf-8", errors="replace")


def desinstalar_no_lugar(amb: Ambiente, pasta: str, copia=False):
    """The silent uninstaller run on its folder (NSIS's _?=), so that its exit
    code is its own and not that of the copy it starts otherwise. _?= is read
    only unquoted, and Wine quotes an argument with blanks: the folder goes
    as words of its own. With COPIA it runs from a copy outside the folder,
    as NSIS's own copy does, so that it can remove itself and the folder."""
    programa = pasta + r"\desinstalar.exe"
    if copia:
        shutil.copy(amb.c(windows_relativo(pasta)) / "desinstalar.exe",
                    amb.c("desinstalar_copia.exe"))
        programa = r"C:\desinstalar_copia.exe"
    try:
        return executar(amb, ["wine", programa, "/S", *("_?=" + pasta).split(" ")],
                        esperar_wine=False)
    finally:
        if copia:
            amb.c("desinstalar_copia.exe").unlink(missing_ok=True)


def windows_relativo(pasta: str) -> str:
    """C:\\A\\B as A/B, for Ambiente.c."""
    return pasta.split(":\\", 1)[1].replace("\\", "/")


def abrir_saldora(amb: Ambiente, pasta: str, nome_log: str):
    log = open(amb.pasta / nome_log, "wb")
    processo = subprocess.Popen(["wine", pasta + r"\saldora.exe"], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    log.close()
    janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name",
                         f"^(Saldora|{TITULO_PRIMEIRA})$", timeout=180).split()[0]
    if amb.xdotool("getwindowname", janela).strip() == TITULO_PRIMEIRA:
        # This user's first start: the window's default, the local database.
        clicar(amb, esperar_janela(amb, TITULO_PRIMEIRA, 480, 448), *BOTAO_CONTINUAR)
        janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "^Saldora$",
                             timeout=180).split()[0]
    time.sleep(2)
    return processo, janela


def fechar_saldora(amb: Ambiente, processo):
    # taskkill without /F asks the window to close, as its close button does.
    amb.wine_sem_saida(["wine", "taskkill", "/IM", "saldora.exe"])
    try:
        processo.wait(timeout=60)
    except subprocess.TimeoutExpired:
        processo.kill()
        processo.wait()
    amb.esperar_wine()


def arquivos_em(pasta: Path):
    return sorted(str(p.relative_to(pasta)) for p in pasta.rglob("*"))


def dados_do_usuario(amb: Ambiente):
    """The user's settings file and local database folder."""
    return (amb.appdata() / "Saldora/saldora.ini",
            next(amb.c("users").glob("*/AppData/Local")) / "Saldora")


def entrar(amb: Ambiente, usuario: str, senha: str):
    """Signs in at the open login window; returns the main window's measure,
    or fails when it does not open."""
    login = esperar_janela(amb, "Saldora", 300, 280)
    clicar(amb, login, 150, 95)
    amb.xdotool("type", "--delay", "40", usuario)
    clicar(amb, login, 150, 145)
    amb.xdotool("type", "--delay", "40", senha)
    amb.xdotool("key", "Return")
    return esperar_janela(amb, "Saldora", 250, 240)


def caixa_aberto_no_desinstalador(amb: Ambiente, pasta_instalada: Path, capturas: Path):
    """The interactive uninstaller with Saldora open shows the Repetir/Cancelar
    box; Cancelar leaves every file in place. The box is the uninstaller's
    copy's (Au_.exe), which the started one does not wait for."""
    antes = arquivos_em(pasta_instalada)
    processo = subprocess.Popen(["wine", PASTA_TODOS + r"\desinstalar.exe"], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    try:
        caixa = amb.xdotool("search", "--sync", "--onlyvisible", "--name", "Desinstala",
                            timeout=120).split()[0]
        time.sleep(2)
        amb.captura(caixa, capturas / "desinstalador_saldora_aberto.png")
        amb.captura("root", capturas / "desinstalador_saldora_aberto_tela.png")
        amb.xdotool("key", "--window", caixa, "Escape")
        limite = time.monotonic() + 60
        while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Desinstala"],
                             env=amb.env, capture_output=True).returncode == 0:
            if time.monotonic() > limite:
                verificar(False, "Cancelar fecha o desinstalador")
            time.sleep(1)
        processo.wait(timeout=60)
    finally:
        if processo.poll() is None:
            processo.kill()
            processo.wait()
    verificar(arquivos_em(pasta_instalada) == antes and amb.chave_registro_existe(),
              "desinstalador interativo com o Saldora aberto: Cancelar não remove nada")


def verificar_saldora_aberto_e_atualizacao(amb: Ambiente, instalador: Path, antes,
                                           capturas: Path):
    pasta = amb.c("Program Files/Saldora")
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers"])
    verificar(codigo == 0 and amb.chave_registro_existe(),
              "instalação silenciosa com /AllUsers: em Program Files, registrada em HKLM",
              f"código {codigo}: {erro}")
    qt_conf = pasta / "qt.conf"
    original = qt_conf.read_bytes()
    # A squatter: a program named saldora.exe in a folder whose name begins
    # with the program folder's, holding the name Saldora's programs held
    # while open in earlier versions. Saldora is not open: the upgrade and
    # the removal go ahead.
    posseiro = amb.c("Program Files/SaldoraX/saldora.exe")
    segurador = segurar(amb, ["--mutex", r"Global\Saldora.Aberto"],
                        "um posseiro segura o nome Global\\Saldora.Aberto", como=posseiro)
    try:
        qt_conf.write_bytes(original + b"; marca do teste\r\n")
        codigo, erro = executar(amb, ["wine", str(instalador), "/S"], esperar_wine=False)
        verificar(codigo == 0 and qt_conf.read_bytes() == original,
                  "instalação silenciosa com um posseiro do nome e de saldora.exe: atualiza",
                  f"código {codigo}: {erro}")
        codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS, copia=True)
        verificar(codigo == 0 and not pasta.exists() and not amb.chave_registro_existe(),
                  "desinstalação silenciosa com um posseiro do nome e de saldora.exe: remove tudo",
                  f"código {codigo}: {erro}")
    finally:
        segurador.kill()
        segurador.wait()
        amb.esperar_wine()
    shutil.rmtree(posseiro.parent)
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers"])
    verificar(codigo == 0, "instalação de novo depois do posseiro", f"código {codigo}: {erro}")

    ini, local = dados_do_usuario(amb)
    processo, _ = abrir_saldora(amb, PASTA_TODOS, "saldora_atualizacao.log")
    try:
        # A user registered in the local database the first start made.
        valores = dict(l.split("=", 1) for l in ini.read_text().splitlines())
        subprocess.run([PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                        valores["porta_bd"], "-U", "saldora", "-d", "valida_user", "-c",
                        "insert into usuario (nome, usuario, senha) values "
                        "('Tesoureira', 'tesoureira', 'cofre')"],
                       env={**amb.env, "PGPASSWORD": valores["senha"]}, check=True,
                       stdout=subprocess.DEVNULL)
        ini_antes = ini.read_bytes()
        # A mark in an installed file shows whether it was written over.
        qt_conf.write_bytes(original + b"; marca do teste\r\n")
        instalados = arquivos_em(pasta)

        codigo, erro = executar(amb, ["wine", str(instalador), "/S"], esperar_wine=False)
        verificar(codigo == 3 and ABERTO_POR in erro
                  and qt_conf.read_bytes().endswith(b"marca do teste\r\n"),
                  "instalação silenciosa com o Saldora aberto: código 3, o motivo com o usuário, "
                  "nada trocado", f"código {codigo}: {erro}")
        codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS)
        verificar(codigo == 3 and ABERTO_POR in erro and arquivos_em(pasta) == instalados
                  and amb.chave_registro_existe(),
                  "desinstalação silenciosa com o Saldora aberto: código 3, o motivo, nada removido",
                  f"código {codigo}: {erro}")
        caixa_aberto_no_desinstalador(amb, pasta, capturas)
    finally:
        fechar_saldora(amb, processo)

    codigo, erro = executar(amb, ["wine", str(instalador), "/S"])
    verificar(codigo == 0 and qt_conf.read_bytes() == original,
              "com o Saldora fechado, a nova instalação troca os arquivos",
              f"código {codigo}: {erro}")
    verificar(ini.read_bytes() == ini_antes and (local / "dados/PG_VERSION").is_file(),
              "a atualização mantém a configuração e o banco local do usuário")
    processo, _ = abrir_saldora(amb, PASTA_TODOS, "saldora_depois.log")
    try:
        principal = entrar(amb, "tesoureira", "cofre")
        amb.captura("root", capturas / "atualizacao_entrou.png")
        verificar(principal["cliente"][2:] == [250, 240],
                  "o usuário cadastrado antes da atualização entra depois dela")
    finally:
        fechar_saldora(amb, processo)

    # A file another program holds cannot be removed: the uninstaller says
    # so, keeps itself and its entry, and a second run, once the file is
    # free, removes the rest.
    segurador = segurar(amb, [PASTA_TODOS + r"\qt.conf"], "um programa segura qt.conf aberto")
    try:
        codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS)
        verificar(codigo == 5 and "não puderam ser removidos" in erro
                  and (pasta / "qt.conf").is_file() and (pasta / "desinstalar.exe").is_file()
                  and amb.chave_registro_existe(),
                  "desinstalação com um arquivo em uso: código 5, diz o que ficou, "
                  "mantém o desinstalador e o registro", f"código {codigo}: {erro}")
    finally:
        segurador.kill()
        segurador.wait()
        amb.esperar_wine()
    shutil.rmtree(local, ignore_errors=True)
    shutil.rmtree(ini.parent, ignore_errors=True)
    desinstalar(amb, antes, "depois de liberado o arquivo, o desinstalador de novo")

    # The folder left empty because another program has it as its current
    # folder is told from one with foreign files, and a silent uninstall
    # that left it ends with code 5 either way.
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers"])
    verificar(codigo == 0, "instalação para a pasta aberta por outro programa",
              f"código {codigo}: {erro}")
    segurador = segurar(amb, [PASTA_TODOS], "um programa tem a pasta do Saldora como pasta atual")
    try:
        codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS, copia=True)
        verificar(codigo == 5 and "ficou vazia porque outro programa a mantém aberta: "
                  f"segurar_arquivo.exe (usuário {USUARIO_WINE})" in erro
                  and not any(p.is_file() for p in pasta.rglob("*")),
                  "desinstalação com a pasta aberta por outro programa: código 5, diz que a "
                  "pasta ficou vazia, por quê, e que programa de que usuário a mantém aberta",
                  f"código {codigo}: {erro}")
    finally:
        segurador.kill()
        segurador.wait()
        amb.esperar_wine()
    shutil.rmtree(pasta, ignore_errors=True)
    amb.wine_sem_saida(["wine", "reg", "delete", CHAVE_DESINSTALAR, "/f"])
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers"])
    (pasta / "minha planilha.xlsx").write_bytes(b"dados do contador")
    codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS, copia=True)
    verificar(codigo == 5 and "arquivos que não são do Saldora" in erro
              and [p.name for p in pasta.iterdir()] == ["minha planilha.xlsx"]
              and not amb.chave_registro_existe(),
              "desinstalação com um arquivo que não é do Saldora na pasta: código 5, diz o que "
              "ficou, remove todo o Saldora", f"código {codigo}: {erro}")
    shutil.rmtree(pasta, ignore_errors=True)
    sobras = sorted(set(instantaneo(amb)) - set(antes))
    verificar(not sobras, "depois da pasta com um arquivo alheio, nada do Saldora ficou",
              "\n".join(sobras))


def segurar(amb: Ambiente, argumentos, descricao: str, como: Path | None = None):
    """Starts segurar_arquivo.exe on ARGUMENTOS (a file held open, a folder
    kept as the current one, or --mutex and a name) and waits until it holds
    it; with COMO, from a copy of the program there."""
    programa = amb.pasta / "segurar_arquivo.exe"
    if not programa.exists():
        subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2",
                        str(Path(__file__).with_name("segurar_arquivo.c")), "-o", str(programa)],
                       check=True)
    if como:
        como.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(programa, como)
        programa = como
    pronto = amb.pasta / "segurar_arquivo.txt"
    with open(pronto, "wb") as saida:
        segurador = subprocess.Popen(["wine", str(programa), *argumentos], env=amb.env,
                                     stdin=subprocess.DEVNULL, stdout=saida,
                                     stderr=subprocess.DEVNULL)
    limite = time.monotonic() + 60
    while b"pronto" not in pronto.read_bytes() and time.monotonic() < limite:
        time.sleep(0.5)
    if b"pronto" not in pronto.read_bytes():
        segurador.kill()
        segurador.wait()
    verificar(b"pronto" in pronto.read_bytes(), descricao)
    return segurador


def verificar_instalacao_usuario(amb: Ambiente, como: str):
    pasta = amb.programas_usuario() / "Saldora"
    faltando = [a for a in ARQUIVOS_INSTALADOS if not (pasta / a).is_file()]
    verificar(not faltando, f"{como}: a pasta em %LOCALAPPDATA%\\Programs está completa",
              str(faltando))
    verificar((amb.appdata() / "Microsoft/Windows/Start Menu/Programs/Saldora.lnk").is_file(),
              f"{como}: o atalho está no menu Iniciar do usuário")
    verificar(amb.chave_registro_existe(CHAVE_DESINSTALAR_USUARIO)
              and not amb.chave_registro_existe()
              and not amb.c("Program Files/Saldora").exists()
              and not amb.c("ProgramData/Microsoft/Windows/Start Menu/Programs/Saldora.lnk")
              .exists(),
              f"{como}: registrado em HKCU, nada para todos os usuários")


def instalar_so_para_mim(amb: Ambiente, instalador: Path, capturas: Path):
    """Clicks through the installer choosing "Apenas para mim"; every later
    page keeps its default."""
    processo = subprocess.Popen(["wine", str(instalador)], env=amb.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    desinstalador = amb.programas_usuario() / "Saldora/desinstalar.exe"
    try:
        janela = amb.xdotool("search", "--sync", "--onlyvisible", "--name",
                             "Saldora").split()[0]
        time.sleep(2)
        for tecla in ["Return", "Return", "alt+a"]:  # welcome, licence, "Apenas para mim"
            amb.xdotool("key", "--window", janela, tecla)
            time.sleep(1.5)
        amb.captura(janela, capturas / "instalador_modo_so_para_mim.png")
        amb.xdotool("key", "--window", janela, "Return")
        time.sleep(1.5)
        amb.captura(janela, capturas / "instalador_pasta_so_para_mim.png")
        limite = time.monotonic() + 180
        while not desinstalador.exists():
            if time.monotonic() > limite or processo.poll() is not None:
                verificar(False, "o instalador só para mim chega ao fim da instalação")
            amb.xdotool("key", "--window", janela, "Return")
            time.sleep(2)
        time.sleep(3)
        amb.xdotool("key", "--window", janela, "Return")  # finish
        processo.wait(timeout=60)
    finally:
        if processo.poll() is None:
            processo.kill()
            processo.wait()
    amb.esperar_wine()


def verificar_so_para_mim(amb: Ambiente, instalador: Path, antes, capturas: Path):
    pasta = windows(amb, amb.programas_usuario() / "Saldora")
    instalar_so_para_mim(amb, instalador, capturas)
    verificar_instalacao_usuario(amb, "instalação interativa só para mim")
    # An install without a kind given upgrades the one there is.
    codigo, erro = executar(amb, ["wine", str(instalador), "/S"])
    verificar(codigo == 0, "a instalação silenciosa sobre a do usuário termina com 0", erro)
    verificar_instalacao_usuario(amb, "atualização da instalação só para mim")
    desinstalar(amb, antes, "depois da instalação só para mim", pasta, CHAVE_DESINSTALAR_USUARIO)

    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/CurrentUser"])
    verificar(codigo == 0, "instalação silenciosa com /CurrentUser termina com 0", erro)
    verificar_instalacao_usuario(amb, "instalação silenciosa com /CurrentUser")
    desinstalar(amb, antes, "depois da instalação com /CurrentUser", pasta,
                CHAVE_DESINSTALAR_USUARIO)


def verificar_arquivos_da_versao_anterior(amb: Ambiente, instalador: Path, antes):
    """An upgrade removes what the earlier version's list (instalados.txt)
    names and this version no longer ships; a line that reaches outside the
    program folder is passed over."""
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers"])
    verificar(codigo == 0, "instalação para a atualização sobre outra versão", erro)
    pasta = amb.c("Program Files/Saldora")
    velho = pasta / "plugins/antigo/antigo.dll"
    velho.parent.mkdir(parents=True)
    velho.write_bytes(b"MZ")
    fora = amb.c("fora.txt")
    fora.write_bytes(b"fica")
    # A file of the user's in the program folder, matched only by a
    # wildcard, and a folder outside reached through a link inside.
    do_usuario = pasta / "anotacoes.dat"
    do_usuario.write_bytes(b"fica")
    alvo = amb.c("alvo")
    alvo.mkdir()
    (alvo / "segredo.txt").write_bytes(b"fica")
    (pasta / "ligacao").symlink_to(alvo)
    lista = pasta / "instalados.txt"
    lista.write_bytes(lista.read_bytes() + b"plugins\\antigo\\antigo.dll\r\nplugins\\antigo\\\r\n"
                      b"..\\..\\fora.txt\r\nC:\\fora.txt\r\n\\fora.txt\r\n"
                      b"*.dat\r\nanotacoes.da?\r\nanotacoes.da>\r\nanotacoes<\r\n"
                      b"anotacoes.da\"\r\nligacao\\segredo.txt\r\n")
    codigo, erro = executar(amb, ["wine", str(instalador), "/S"])
    verificar(codigo == 0 and not velho.parent.exists() and fora.exists()
              and (pasta / "saldora.exe").is_file(),
              "a atualização remove o que só a versão anterior instalou, e nada fora da pasta",
              f"código {codigo}: {erro}")
    verificar(do_usuario.exists() and (alvo / "segredo.txt").exists(),
              "uma linha com curinga ou através de um link não apaga nada")
    fora.unlink()
    do_usuario.unlink()
    (pasta / "ligacao").unlink()
    shutil.rmtree(alvo)

    # The uninstaller's own list does not follow a folder of the install
    # swapped for a link: what the link points at stays, the link is left.
    (alvo / "fontes").mkdir(parents=True)
    for fonte in (pasta / "fontes").iterdir():
        shutil.copy(fonte, alvo / "fontes")
    shutil.rmtree(pasta / "fontes")
    (pasta / "fontes").symlink_to(alvo / "fontes")
    codigo, erro = desinstalar_no_lugar(amb, PASTA_TODOS, copia=True)
    verificar(codigo == 5 and (alvo / "fontes/Roboto-Regular.ttf").is_file()
              and [p.name for p in pasta.iterdir()] == ["fontes"],
              "o desinstalador não apaga através de uma pasta trocada por um link",
              f"código {codigo}: {erro}")
    amb.esperar_wine()
    shutil.rmtree(alvo)
    (pasta / "fontes").unlink(missing_ok=True)
    shutil.rmtree(pasta, ignore_errors=True)
    sobras = sorted(set(instantaneo(amb)) - set(antes))
    verificar(not sobras and not amb.chave_registro_existe(),
              "depois da pasta trocada por um link, nada do Saldora ficou", "\n".join(sobras))


def verificar_pasta_escolhida_para_todos(amb: Ambiente, instalador: Path, antes):
    """An all-users install into a folder of the administrator's choice gives
    it the access list of Program Files, whatever the folder above allows:
    users may read and run the program, not change it; a folder with others'
    files is refused. Wine keeps no access
    list on files (it reads one made from the Unix permissions back), so the
    test sees the installer set the list on the chosen folder (Wine's trace
    of the call) and the system's access check of that list."""
    pasta = r"C:\Sistemas\Saldora"
    amb.c("Sistemas").mkdir()
    # A folder that holds others' files would have them all closed to their
    # users: it is refused.
    alheio = amb.c("Sistemas/planilhas.xlsx")
    alheio.write_bytes(b"do contador")
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers", r"/D=C:\Sistemas"])
    verificar(codigo == 6 and "já tem arquivos que não são do Saldora" in erro
              and [p.name for p in amb.c("Sistemas").iterdir()] == ["planilhas.xlsx"]
              and not amb.chave_registro_existe(),
              "instalação para todos numa pasta com arquivos de outros: recusada com o código 6 "
              "e o motivo, nada instalado", f"código {codigo}: {erro}")
    alheio.unlink()
    codigo, erro = executar(amb, ["wine", str(instalador), "/S", "/AllUsers", "/D=" + pasta],
                            env={**amb.env, "WINEDEBUG": "-all,trace+advapi"})
    definido = re.search(r'SetNamedSecurityInfoW L"C:\\\\Sistemas\\\\Saldora" 1 (-?\d+) ', erro)
    verificar(codigo == 0 and (amb.c("Sistemas/Saldora") / "saldora.exe").is_file()
              and definido and int(definido.group(1)) & 0xFFFFFFFF == 0x80000005,
              "instalação para todos numa pasta escolhida: o instalador dá à pasta o dono e a "
              "lista de acesso, sem herdar nada da pasta de cima",
              f"código {codigo}: {definido and definido.group(0)}")
    nsi = (RAIZ / "scripts/windows/saldora.nsi").read_text(encoding="utf-8")
    descritor = re.search(r'^!define ACESSO_TODOS "(.*)"$', nsi, re.MULTILINE).group(1)
    programa = amb.pasta / "acesso_descritor.exe"
    subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2",
                    str(Path(__file__).with_name("acesso_descritor.c")), "-o", str(programa),
                    "-ladvapi32"], check=True)
    saida = subprocess.run(["wine", str(programa), descritor], env=amb.env, capture_output=True,
                           text=True, stdin=subprocess.DEVNULL, timeout=120).stdout.splitlines()
    verificar(saida == ["administrador ler 1 escrever 1 apagar 1 mudar_acesso 1",
                        "usuario ler 1 escrever 0 apagar 0 mudar_acesso 0"],
              "a lista de acesso da pasta: usuários leem e executam, só administradores mudam",
              "\n".join(saida))
    desinstalar(amb, antes, "depois da instalação numa pasta escolhida", pasta)
    shutil.rmtree(amb.c("Sistemas"))


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    instalador = Path(sys.argv[1]).resolve()
    processar_linux = next(p for p in Path(sys.argv[2]).resolve().rglob("saldora-processar")
                           if p.is_file() and os.access(p, os.X_OK))
    pasta = Path(tempfile.mkdtemp(prefix="saldora-instalador."))
    capturas = Path(sys.argv[3]).resolve() if len(sys.argv) == 4 else pasta
    capturas.mkdir(parents=True, exist_ok=True)
    amb = Ambiente(pasta)
    try:
        amb.iniciar()
        porta = ajustar_senha_bd(amb)
        antes = instantaneo(amb)

        verificar_assinaturas([instalador], "instalador")
        instalar_interativo(amb, instalador, capturas)
        verificar_instalacao(amb, None, "instalação com o banco neste computador")
        verificar_assinaturas([amb.c("Program Files/Saldora") / p for p in PROGRAMAS_PROPRIOS],
                              "instalação")
        verificar_primeira_abertura(amb, capturas)
        desinstalar(amb, antes, "depois da instalação com o banco neste computador")

        instalar_interativo(amb, instalador)
        verificar_instalacao(amb, None, "instalação interativa")
        trocar_senha_bd(amb, porta, SENHA, SENHA_DIGITADA)
        escolher_servidor_na_primeira_abertura(amb, porta, capturas)
        verificar_janela_login(amb, capturas, porta, SENHA_DIGITADA)
        trocar_senha_bd(amb, porta, SENHA_DIGITADA, SENHA)
        # The settings the program wrote are the user's: the uninstaller
        # leaves them, as it leaves the local database.
        shutil.rmtree(amb.appdata() / "Saldora")
        desinstalar(amb, antes, "depois da instalação interativa")

        amb.wine_sem_saida(["wine", str(instalador), "/S"], timeout=300, env={
            **amb.env, "SALDORA_BD_HOST": "127.0.0.1", "SALDORA_BD_PORTA": str(porta),
            "SALDORA_BD_SENHA": SENHA, "SALDORA_BD_CA": ca_windows(amb)})
        amb.esperar_wine()
        verificar_instalacao(amb, porta, "instalação silenciosa", ca_windows(amb))
        verificar_lote(amb, processar_linux)
        desinstalar(amb, antes, "depois da instalação silenciosa")

        verificar_valores_recusados(amb, instalador, porta, antes)
        verificar_arquivos_da_versao_anterior(amb, instalador, antes)
        verificar_pasta_escolhida_para_todos(amb, instalador, antes)

        verificar_saldora_aberto_e_atualizacao(amb, instalador, antes, capturas)
        verificar_so_para_mim(amb, instalador, antes, capturas)
    except Falha as falha:
        print(f"FALHOU - {falha}", flush=True)
    except (subprocess.SubprocessError, OSError, KeyError, StopIteration) as erro:
        resultados["failed"] += 1
        print(f"FALHOU - {type(erro).__name__}: {erro}", flush=True)
    finally:
        if resultados["failed"] and "DISPLAY" in amb.env:
            amb.captura("root", capturas / "falha.png")
        amb.parar()
        print(f"instalador: {resultados['passed']} passed, {resultados['failed']} failed")
        if resultados["failed"] == 0:
            shutil.rmtree(pasta, ignore_errors=True)
        else:
            print(f"arquivos do teste mantidos em {pasta}", file=sys.stderr)
    return 0 if resultados["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
