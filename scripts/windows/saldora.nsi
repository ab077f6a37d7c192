; Saldora's Windows installer, in Brazilian Portuguese. Installs the staged
; program folder into C:\Program Files\Saldora, adds a Start-menu entry and an
; uninstaller. It asks nothing about the database: the program does, at the
; first start of each user who has no settings file yet (its own local
; database, or a PostgreSQL server).
;
; scripts/windows/build defines VERSAO, ARQUIVOS, ARQUIVOS_REMOVER and
; ARQUIVOS_RESTOS (the generated lists of what to install, what to remove and
; what must be gone after), USO_PASTA (the program that tells who uses the
; program folder), ICONE, LICENCA and SAIDA.
;
; Two kinds of install: for all users (Program Files, the HKLM uninstall
; entry, all users' Start menu; needs administrator rights) or for this user
; only (%LOCALAPPDATA%\Programs\Saldora, HKCU, the user's Start menu; no
; rights needed). A page asks, with all users the default for an
; administrator; /AllUsers and /CurrentUser choose for a silent install. An
; earlier install is upgraded in its own kind and folder. The installer and
; the uninstaller change nothing while Saldora is open (see
; EsperarSaldoraFechado); LICENCA is the licence page's text: Saldora's terms
; and the notices of the bundled components.
;
; Automated installs (/S) write the settings file from the environment
; variables SALDORA_BD_HOST, SALDORA_BD_PORTA, SALDORA_BD_BANCO,
; SALDORA_BD_USUARIO and SALDORA_BD_SENHA (and SALDORA_BD_CA, the certificate
; file of the authority that signed the server's, and SALDORA_BD_SEM_TLS=sim
; for a server reached without TLS), for the user who runs the install
; (%APPDATA%\Saldora\saldora.ini) when that user has none; without
; SALDORA_BD_HOST, and in an interactive install, they write none. Values that
; cannot be written whole (a line break, a port that is not 1 to 65535, a
; value longer than an NSIS string holds) are refused: the automated install
; then installs nothing and ends with code 2.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; An administrator is asked to elevate (all users is then possible), any
; other user runs as himself and installs for himself.
RequestExecutionLevel highest
ManifestDPIAware true

!define PRODUTO "Saldora"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Saldora"

Name "${PRODUTO}"
OutFile "${SAIDA}"
; With a certificate the build names its signing script: the uninstaller and
; then the installer are signed as makensis writes them.
!ifdef ASSINAR
!uninstfinalize '"${ASSINAR}" "%1"' = 0
!finalize '"${ASSINAR}" "%1"' = 0
!endif
InstallDir "$PROGRAMFILES64\Saldora"
BrandingText "${PRODUTO} ${VERSAO}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written stops the install (Repetir or Anular), never
; leaves the older one in place behind a finished install.
AllowSkipFiles off

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "O Saldora lê os extratos bancários em PDF de uma pasta e gera nela a planilha de conciliação (conciliação.xlsx), para a contabilidade de órgãos públicos.$\r$\n$\r$\nEste assistente instala o ${PRODUTO} ${VERSAO} neste computador.$\r$\n$\r$\nClique em Próximo para continuar."
; The finish page offers to start the program and a desktop shortcut, both
; left for the user to tick; an upgrade keeps the shortcut choice of the
; first install and does not offer it again (see FimMostrar). The program is
; started as the user of the session (ExecutarComoUsuario).
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Executar o Saldora"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_RUN_FUNCTION ExecutarComoUsuario
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Criar um atalho na área de trabalho"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CriarAtalhoAreaDeTrabalho
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

Var Todos
Var Administrador
Var PastaDada
Var OpcaoTodos
Var TituloFim
Var SubtituloFim
Var Atualizacao

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCA}"
Page custom PaginaModo PaginaModoSair
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE PastaSair
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FimMostrar
!insertmacro MUI_PAGE_FINISH

; The confirmation says what the removal leaves, and how to remove it.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "O Saldora será removido desta pasta. As contas do banco de dados local e a configuração de cada usuário ficam neste computador, em %LOCALAPPDATA%\Saldora e %APPDATA%\Saldora; para removê-las, apague essas duas pastas depois de desinstalar."
!insertmacro MUI_UNPAGE_CONFIRM
; The end says what the removal really left (see the Uninstall section).
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$TituloFim"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$SubtituloFim"
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSAO}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "${PRODUTO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do ${PRODUTO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "${PRODUTO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "© ${PRODUTO}"

Var ArquivoIni
Var EscreverIni
Var ValorHost
Var ValorPorta
Var ValorBanco
Var ValorUsuario
Var ValorSenha
Var ValorCa
Var ValorSemTls
Var AmbienteLongo

; The longest value written: an NSIS string holds NSIS_MAX_STRLEN - 1
; characters, so one that long may already have been cut.
!define /math MAIOR_VALOR ${NSIS_MAX_STRLEN} - 2

; The README's defaults, replaced by whatever the environment gives. A
; variable longer than an NSIS string is named in $AmbienteLongo: what was read
; of it is not all of it.
!macro LER_AMBIENTE VARIAVEL NOME PADRAO
    ReadEnvStr ${VARIAVEL} "${NOME}"
    System::Call 'kernel32::GetEnvironmentVariableW(w "${NOME}", p 0, i 0) i .r0'
    IntOp $0 $0 - 1 ; the size counts the closing NUL
    ${If} $0 > ${MAIOR_VALOR}
        StrCpy $AmbienteLongo "${NOME}"
    ${EndIf}
    ${If} ${VARIAVEL} == ""
        StrCpy ${VARIAVEL} "${PADRAO}"
    ${EndIf}
!macroend

Function .onInit
    Call IniciarModo
    ; The settings belong to the user who runs the installer, not to all.
    SetShellVarContext current
    StrCpy $ArquivoIni "$APPDATA\Saldora\saldora.ini"
    !insertmacro LER_AMBIENTE $ValorHost SALDORA_BD_HOST ""
    !insertmacro LER_AMBIENTE $ValorPorta SALDORA_BD_PORTA "5432"
    !insertmacro LER_AMBIENTE $ValorBanco SALDORA_BD_BANCO "valida_user"
    !insertmacro LER_AMBIENTE $ValorUsuario SALDORA_BD_USUARIO "saldora"
    !insertmacro LER_AMBIENTE $ValorSenha SALDORA_BD_SENHA ""
    !insertmacro LER_AMBIENTE $ValorCa SALDORA_BD_CA ""
    !insertmacro LER_AMBIENTE $ValorSemTls SALDORA_BD_SEM_TLS ""
    StrCpy $EscreverIni 0
    ${If} ${Silent}
    ${AndIf} $ValorHost != ""
    ${AndIfNot} ${FileExists} $ArquivoIni
        StrCpy $0 ""
        ${If} $AmbienteLongo != ""
            StrCpy $0 "$AmbienteLongo tem mais de ${MAIOR_VALOR} caracteres."
        ${Else}
            Call MotivoValoresRecusados
            Pop $0
        ${EndIf}
        ${If} $0 != ""
            MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        StrCpy $EscreverIni 1
    ${EndIf}
FunctionEnd

; Pushes VALUE as the settings file writes it: in double quotes, with \ as \\
; and " as \", when it holds , ; \ " or begins or ends with a blank (the reader
; would split, cut or trim it otherwise), and with a leading @ doubled (the
; reader takes one @ away).
Function ValorIni
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $1 ""
    StrCpy $3 0
    StrCpy $4 0
    ${Do}
        StrCpy $2 $0 1 $3
        ${If} $2 == ""
            ${Break}
        ${EndIf}
        ${If} $2 == "\"
            StrCpy $1 "$1\\"
            StrCpy $4 1
        ${ElseIf} $2 == '"'
            StrCpy $1 '$1\"'
            StrCpy $4 1
        ${Else}
            ${If} $2 == ","
            ${OrIf} $2 == ";"
                StrCpy $4 1
            ${EndIf}
            StrCpy $1 "$1$2"
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    StrCpy $2 $0 1
    ${If} $2 == " "
    ${OrIf} $2 == "$\t"
        StrCpy $4 1
    ${EndIf}
    StrCpy $2 $0 1 -1
    ${If} $2 == " "
    ${OrIf} $2 == "$\t"
        StrCpy $4 1
    ${EndIf}
    StrCpy $2 $0 1
    ${If} $2 == "@"
        StrCpy $1 "@$1"
    ${EndIf}
    ${If} $4 == 1
        StrCpy $1 '"$1"'
    ${EndIf}
    StrCpy $0 $1
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

!macro VALOR_INI RESULTADO VALOR
    Push "${VALOR}"
    Call ValorIni
    Pop ${RESULTADO}
!macroend

; Pushes why VALUE, named NAME, cannot be written whole as a settings value,
; or "" when it can: a line break would start a line of its own (another key),
; and a value, or its quoted form, as long as an NSIS string may have been cut.
; Call with NAME pushed first, then VALUE.
Function MotivoValorRecusado
    Exch $0
    Exch
    Exch $1
    Push $2
    Push $3
    Push $4
    StrCpy $2 ""
    StrCpy $3 0
    ${Do}
        StrCpy $4 $0 1 $3
        ${If} $4 == ""
            ${Break}
        ${EndIf}
        ${If} $4 == "$\r"
        ${OrIf} $4 == "$\n"
            StrCpy $2 "$1 não pode ter quebras de linha."
            ${Break}
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    ${If} $2 == ""
        !insertmacro VALOR_INI $4 $0
        StrLen $3 $4
        ${If} $3 > ${MAIOR_VALOR}
            StrCpy $2 "$1 é longo demais: o instalador grava até ${MAIOR_VALOR} caracteres."
        ${EndIf}
    ${EndIf}
    StrCpy $0 $2
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Pushes why PORT is not a whole number from 1 to 65535, as the program's
; settings reader demands, or "" when it is one. Call with NAME pushed first,
; then PORT.
Function MotivoPortaRecusada
    Exch $0
    Exch
    Exch $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $2 ""
    StrLen $3 $0
    ${If} $3 < 1
    ${OrIf} $3 > 5
        StrCpy $2 "x"
    ${EndIf}
    StrCpy $3 0
    ${Do}
        StrCpy $4 $0 1 $3
        ${If} $4 == ""
            ${Break}
        ${EndIf}
        ; Only a digit reads back as itself.
        IntOp $5 $4 + 0
        ${If} $5 != $4
            StrCpy $2 "x"
        ${EndIf}
        IntOp $3 $3 + 1
    ${Loop}
    ${If} $2 == ""
        ${If} $0 < 1
        ${OrIf} $0 > 65535
            StrCpy $2 "x"
        ${EndIf}
    ${EndIf}
    ${If} $2 != ""
        StrCpy $2 "$1 deve ser um número de 1 a 65535."
    ${EndIf}
    StrCpy $0 $2
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

!macro CONFERIR FUNCAO NOME VALOR
    ${If} $0 == ""
        Push "${NOME}"
        Push "${VALOR}"
        Call ${FUNCAO}
        Pop $0
    ${EndIf}
!macroend

; Pushes why the five values cannot be written whole, or "" when they can,
; naming the values by their environment variables.
Function MotivoValoresRecusados
    Push $0
    StrCpy $0 ""
    !insertmacro CONFERIR MotivoValorRecusado SALDORA_BD_HOST $ValorHost
    !insertmacro CONFERIR MotivoPortaRecusada SALDORA_BD_PORTA $ValorPorta
    !insertmacro CONFERIR MotivoValorRecusado SALDORA_BD_BANCO $ValorBanco
    !insertmacro CONFERIR MotivoValorRecusado SALDORA_BD_USUARIO $ValorUsuario
    !insertmacro CONFERIR MotivoValorRecusado SALDORA_BD_SENHA $ValorSenha
    !insertmacro CONFERIR MotivoValorRecusado SALDORA_BD_CA $ValorCa
    ${If} $0 == ""
    ${AndIf} $ValorSemTls != ""
    ${AndIf} $ValorSemTls != "sim"
        StrCpy $0 "SALDORA_BD_SEM_TLS só pode valer sim."
    ${EndIf}
    Exch $0
FunctionEnd

; Writes TEXT to the open file HANDLE as UTF-8, the settings reader's encoding.
Function EscreverUtf8
    Exch $1
    Exch
    Exch $0
    Push $2
    Push $3
    Push $4
    System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w r1, i -1, p 0, i 0, p 0, p 0) i .r2"
    System::Alloc $2
    Pop $3
    System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w r1, i -1, p r3, i r2, p 0, p 0) i .r2"
    IntOp $2 $2 - 1
    System::Call "kernel32::WriteFile(p r0, p r3, i r2, *i .r4, p 0) i .r2"
    System::Free $3
    Pop $4
    Pop $3
    Pop $2
    Pop $0
    Pop $1
FunctionEnd

; Writes the line KEY=VALUE to the settings file open as $5, in three writes,
; so that no NSIS string has to hold more than the quoted value.
!macro LINHA_INI CHAVE VALOR
    Push $5
    Push "${CHAVE}="
    Call EscreverUtf8
    !insertmacro VALOR_INI $6 "${VALOR}"
    Push $5
    Push $6
    Call EscreverUtf8
    Push $5
    Push "$\r$\n"
    Call EscreverUtf8
!macroend

Function GravarConfiguracao
    ${If} ${FileExists} $ArquivoIni
        DetailPrint "Configuração do banco de dados mantida: $ArquivoIni"
        Return
    ${EndIf}
    CreateDirectory "$APPDATA\Saldora"
    ClearErrors
    FileOpen $5 $ArquivoIni w
    ${If} ${Errors}
        DetailPrint "Não foi possível gravar $ArquivoIni"
        Return
    ${EndIf}
    !insertmacro LINHA_INI host $ValorHost
    !insertmacro LINHA_INI porta_bd $ValorPorta
    !insertmacro LINHA_INI banco $ValorBanco
    !insertmacro LINHA_INI usuario $ValorUsuario
    !insertmacro LINHA_INI senha $ValorSenha
    ${If} $ValorCa != ""
        !insertmacro LINHA_INI certificado_ca $ValorCa
    ${EndIf}
    ${If} $ValorSemTls == "sim"
        Push $5
        Push "sem_tls=sim$\r$\n"
        Call EscreverUtf8
    ${EndIf}
    StrCpy $6 ""
    FileClose $5
    ; The uninstaller removes only a settings file that this installer wrote;
    ; the mark goes beside the uninstall entry of the install's kind.
    Call ContextoDoModo
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "ArquivoConfiguracao" $ArquivoIni
    SetShellVarContext current
    DetailPrint "Configuração do banco de dados gravada: $ArquivoIni"
FunctionEnd

; An upgrade leaves the desktop shortcut as the first install's choice made
; it: the finish page does not ask again.
Function FimMostrar
    ${If} $Atualizacao == 1
        SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
    ${EndIf}
FunctionEnd

; The installer may run elevated (an administrator's password typed for a
; standard user): the program is started through the session's shell, which
; runs it as the user who logged in, so that his own profile gets the
; database and the settings.
Function ExecutarComoUsuario
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\saldora.exe"'
FunctionEnd

Function CriarAtalhoAreaDeTrabalho
    Call ContextoDoModo
    CreateShortcut "$DESKTOP\Saldora.lnk" "$INSTDIR\saldora.exe" "" "$INSTDIR\saldora.exe" 0
    SetShellVarContext current
FunctionEnd

; Functions both the installer and the uninstaller use; PREFIXO is "" or "un.".
!macro FUNCOES_COMUNS PREFIXO
    ; The shell folders and SHCTX of the install's kind; the code goes back to
    ; SetShellVarContext current (the user's own settings) right after.
    Function ${PREFIXO}ContextoDoModo
        ${If} $Todos == 1
            SetShellVarContext all
        ${Else}
            SetShellVarContext current
        ${EndIf}
    FunctionEnd

    ; Writes TEXT, pushed, as a line of UTF-8 to the standard error, where a
    ; silent run tells why it ended (with "2> arquivo" in cmd, for one).
    Function ${PREFIXO}ErroSilencioso
        Exch $0
        Push $1
        Push $2
        Push $3
        StrCpy $0 "$0$\r$\n"
        System::Call "kernel32::GetStdHandle(i -12) p .r1"
        ${If} $1 P<> 0
        ${AndIf} $1 P<> -1
            System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i .r2"
            System::Alloc $2
            Pop $3
            System::Call "kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p r3, i r2, p 0, p 0) i .r2"
            IntOp $2 $2 - 1
            System::Call "kernel32::WriteFile(p r1, p r3, i r2, *i .r2, p 0)"
            System::Free $3
        ${EndIf}
        Pop $3
        Pop $2
        Pop $1
        Pop $0
    FunctionEnd

    ; Asks saldora-uso-pasta (see src/common/programa), extracted to the
    ; plugins folder, who uses the program folder: with the question
    ; "programas", the users who run a program of the folder (Saldora, its
    ; readers, its local database's server), whoever they are and in whichever
    ; session; with "pasta-atual", the programs that have the folder as their
    ; current folder. Call with the question pushed; leaves on the stack the
    ; code (1 for one user or program, 3 for several, 0 for none or no
    ; answer) and above it the names joined with ", " ("" when they cannot be
    ; told). No answer counts as none: a file then in use stops the copy
    ; with Repetir/Anular, as AllowSkipFiles off asks.
    Function ${PREFIXO}UsoDaPasta
        Exch $0
        Push $1
        Push $2
        InitPluginsDir
        File "/oname=$PLUGINSDIR\saldora-uso-pasta.exe" "${USO_PASTA}"
        Delete "$PLUGINSDIR\uso-pasta.txt"
        nsExec::Exec '"$PLUGINSDIR\saldora-uso-pasta.exe" $0 "$INSTDIR" "$PLUGINSDIR\uso-pasta.txt"'
        Pop $1
        StrCpy $2 ""
        ${If} $1 == 1
        ${OrIf} $1 == 3
            ClearErrors
            FileOpen $0 "$PLUGINSDIR\uso-pasta.txt" r
            ${IfNot} ${Errors}
                FileReadUTF16LE $0 $2
                FileClose $0
            ${EndIf}
        ${Else}
            StrCpy $1 0
        ${EndIf}
        StrCpy $0 $2
        Pop $2
        Exch $1
        Exch
        Exch $0
    FunctionEnd

    ; Pushes 1 once Saldora is closed, asking the user to close it while it is
    ; open; 0 when the user gives up, or at once in a silent run, which then
    ; ends with code 3 and the reason on the standard error. Saldora is open
    ; while a program of the program folder runs, as any user: the message
    ; names the users. A program of the same name elsewhere, or a name some
    ; other program holds, does not count.
    Function ${PREFIXO}EsperarSaldoraFechado
        Push $0
        Push $1
        ${Do}
            Push programas
            Call ${PREFIXO}UsoDaPasta
            Pop $1
            Pop $0
            ${If} $0 == 0
                StrCpy $0 1
                ${Break}
            ${EndIf}
            ${If} $1 == ""
                StrCpy $1 "O Saldora está aberto"
            ${ElseIf} $0 == 1
                StrCpy $1 "O Saldora está aberto pelo usuário $1"
            ${Else}
                StrCpy $1 "O Saldora está aberto pelos usuários $1"
            ${EndIf}
            ${If} ${Silent}
                Push "$1: feche o Saldora e execute de novo. Nada foi alterado."
                Call ${PREFIXO}ErroSilencioso
            ${EndIf}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "$1. Feche o Saldora e clique em Repetir." \
                /SD IDCANCEL IDRETRY repetir
            SetErrorLevel 3
            StrCpy $0 0
            ${Break}
            repetir:
        ${Loop}
        Pop $1
        Exch $0
    FunctionEnd

    ; Pushes 1 when the path on the stack stays inside the program folder: not
    ; empty, relative (no drive, no leading backslash or slash), without "..",
    ; without a wildcard (with which Delete removes every file it matches: * and
    ; ?, and < > " that Windows' file search takes as wildcards too) and with no
    ; folder on the way that is a junction or a link (through which Delete
    ; reaches the folder it points at). A path of a folder ends in a backslash,
    ; and then the folder itself is looked at as well.
    Function ${PREFIXO}CaminhoDentroDaPasta
        Exch $0
        Push $1
        Push $2
        Push $3
        StrCpy $3 1
        StrLen $1 $0
        StrCpy $2 $0 1
        ${If} $1 == 0
        ${OrIf} $2 == "\"
        ${OrIf} $2 == "/"
            StrCpy $3 0
        ${EndIf}
        Push $4
        Push $5
        StrCpy $2 0
        ${DoWhile} $2 < $1
            StrCpy $4 $0 2 $2
            ${If} $4 == ".."
                StrCpy $3 0
            ${EndIf}
            StrCpy $4 $0 1 $2
            ${If} $4 == ":"
            ${OrIf} $4 == "*"
            ${OrIf} $4 == "?"
            ${OrIf} $4 == "<"
            ${OrIf} $4 == ">"
            ${OrIf} $4 == '"'
                StrCpy $3 0
            ${EndIf}
            ${If} $4 == "\"
            ${OrIf} $4 == "/"
                ; FILE_ATTRIBUTE_REPARSE_POINT on the folder so far (not
                ; asked of a path already refused).
                StrCpy $5 $0 $2
                ${If} $3 == 1
                    System::Call 'kernel32::GetFileAttributesW(w "$INSTDIR\$5") i .r5'
                    ${If} $5 <> -1
                        IntOp $5 $5 & 0x400
                        ${If} $5 <> 0
                            StrCpy $3 0
                        ${EndIf}
                    ${EndIf}
                ${EndIf}
            ${EndIf}
            IntOp $2 $2 + 1
        ${Loop}
        StrCpy $0 $3
        Pop $5
        Pop $4
        Pop $3
        Pop $2
        Pop $1
        Exch $0
    FunctionEnd

    ; Pushes 1 when the program folder still holds anything, 0 when it is empty.
    Function ${PREFIXO}PastaTemAlgo
        Push $0
        Push $1
        Push $2
        StrCpy $2 0
        FindFirst $0 $1 "$INSTDIR\*"
        ${DoWhile} $1 != ""
            ${If} $1 != "."
            ${AndIf} $1 != ".."
                StrCpy $2 1
                ${Break}
            ${EndIf}
            FindNext $0 $1
        ${Loop}
        FindClose $0
        StrCpy $0 $2
        Pop $2
        Pop $1
        Exch $0
    FunctionEnd
!macroend
!insertmacro FUNCOES_COMUNS ""
!insertmacro FUNCOES_COMUNS "un."

; The folder of the chosen kind: where an earlier install of that kind is,
; or its default. A folder given with /D stays.
Function DefinirPastaDoModo
    ${If} $PastaDada != ""
        Return
    ${EndIf}
    ${If} $Todos == 1
        ReadRegStr $0 HKLM "${CHAVE_DESINSTALAR}" "InstallLocation"
        StrCpy $1 "$PROGRAMFILES64\Saldora"
    ${Else}
        ReadRegStr $0 HKCU "${CHAVE_DESINSTALAR}" "InstallLocation"
        StrCpy $1 "$LOCALAPPDATA\Programs\Saldora"
    ${EndIf}
    ${If} $0 == ""
        StrCpy $0 $1
    ${EndIf}
    StrCpy $INSTDIR $0
FunctionEnd

; The kind of install: /AllUsers or /CurrentUser when given; else that of an
; earlier install (upgraded where it is); else all users for an
; administrator, this user for anyone else. All users without administrator
; rights ends a silent install with code 4; the page does not offer it.
Function IniciarModo
    ${If} $INSTDIR != "$PROGRAMFILES64\Saldora"
        StrCpy $PastaDada $INSTDIR
    ${EndIf}
    UserInfo::GetAccountType
    Pop $0
    StrCpy $Administrador 0
    ${If} $0 == "Admin"
        StrCpy $Administrador 1
    ${EndIf}
    StrCpy $Todos $Administrador
    ReadRegStr $0 HKCU "${CHAVE_DESINSTALAR}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $Todos 0
    ${EndIf}
    ReadRegStr $0 HKLM "${CHAVE_DESINSTALAR}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $Administrador == 1
        StrCpy $Todos 1
    ${EndIf}
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/CurrentUser" $0
    ${IfNot} ${Errors}
        StrCpy $Todos 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $1 "/AllUsers" $0
    ${IfNot} ${Errors}
        StrCpy $Todos 1
    ${EndIf}
    ${If} $Todos == 1
    ${AndIf} $Administrador == 0
        ${If} ${Silent}
            Push "A instalação para todos os usuários (/AllUsers) precisa de permissão de administrador; use /CurrentUser para instalar só para você."
            Call ErroSilencioso
            SetErrorLevel 4
            Quit
        ${EndIf}
        StrCpy $Todos 0
    ${EndIf}
    Call DefinirPastaDoModo
    Call EsperarSaldoraFechado
    Pop $0
    ${If} $0 == 0
        Quit
    ${EndIf}
FunctionEnd

; The page of the install's kind. Without administrator rights only "Apenas
; para mim" can be chosen.
Function PaginaModo
    !insertmacro MUI_HEADER_TEXT "Tipo de instalação" "Para quem o Saldora será instalado."
    nsDialogs::Create 1018
    Pop $0
    ${If} $0 == error
        Abort
    ${EndIf}
    ${NSD_CreateRadioButton} 0 0 100% 12u "Para &todos os usuários deste computador"
    Pop $OpcaoTodos
    ${NSD_CreateLabel} 12u 13u -12u 18u "Em $PROGRAMFILES64\Saldora. Exige permissão de administrador."
    Pop $0
    ${NSD_CreateRadioButton} 0 36u 100% 12u "&Apenas para mim"
    Pop $1
    ${NSD_CreateLabel} 12u 49u -12u 26u "Em $LOCALAPPDATA\Programs\Saldora, sem permissão de administrador. Só você verá o Saldora no menu Iniciar."
    Pop $0
    ${If} $Administrador == 0
        EnableWindow $OpcaoTodos 0
        ${NSD_CreateLabel} 0 84u 100% 26u "Para instalar para todos os usuários, feche o instalador e execute-o como administrador."
        Pop $0
    ${EndIf}
    ${If} $Todos == 1
        ${NSD_Check} $OpcaoTodos
    ${Else}
        ${NSD_Check} $1
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function PaginaModoSair
    ${NSD_GetState} $OpcaoTodos $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Todos 1
    ${Else}
        StrCpy $Todos 0
    ${EndIf}
    Call DefinirPastaDoModo
FunctionEnd

; An upgrade removes what the earlier version installed, as its list in the
; program folder (instalados.txt) names it, before copying this version's
; files: a file only the earlier version shipped does not stay behind. A
; line that could reach outside the folder is passed over; a folder (a line
; ending in a backslash) goes only when empty.
Function RemoverVersaoAnterior
    ClearErrors
    FileOpen $4 "$INSTDIR\instalados.txt" r
    ${If} ${Errors}
        Return
    ${EndIf}
    ${Do}
        ClearErrors
        FileRead $4 $5
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        ${Do}
            StrCpy $6 $5 1 -1
            ${If} $6 == "$\r"
            ${OrIf} $6 == "$\n"
                StrCpy $5 $5 -1
            ${Else}
                ${Break}
            ${EndIf}
        ${Loop}
        Push $5
        Call CaminhoDentroDaPasta
        Pop $6
        ${If} $6 == 1
            StrCpy $6 $5 1 -1
            ${If} $6 == "\"
                RMDir "$INSTDIR\$5"
            ${Else}
                Delete "$INSTDIR\$5"
            ${EndIf}
        ${EndIf}
    ${Loop}
    FileClose $4
FunctionEnd

; The access list of an all-users install's folder, wherever it is: that of
; Program Files, where the system and administrators may change it and users
; (and apps) may only read and run what is in it, the Administrators group its
; owner (so that a user who made the folder beforehand cannot give himself
; his rights back) and nothing inherited from the folder above (which, as
; C:\ does, may let users create and change files).
!define ACESSO_TODOS "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;S-1-15-2-1)(A;OICI;0x1200a9;;;S-1-15-2-2)"

; Pushes why the folder cannot take an all-users install, or "" when it can:
; its access list is set on the whole folder, so the folder must be new,
; empty or an earlier install's (with its instalados.txt), never one that
; holds others' files (a drive, a folder of documents, or one a user made
; beforehand with programs of his own in it).
Function MotivoPastaRecusada
    Push $0
    StrCpy $0 ""
    ${If} $Todos == 1
    ${AndIfNot} ${FileExists} "$INSTDIR\instalados.txt"
        Call PastaTemAlgo
        Pop $0
        ${If} $0 == 1
            StrCpy $0 "A pasta $INSTDIR já tem arquivos que não são do Saldora. Numa instalação para todos os usuários, o instalador deixa só administradores alterarem a pasta inteira: escolha uma pasta nova ou vazia."
        ${Else}
            StrCpy $0 ""
        ${EndIf}
    ${EndIf}
    Exch $0
FunctionEnd

; The folder page lets through only a folder that can take the install.
Function PastaSair
    Call MotivoPastaRecusada
    Pop $0
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION $0
        Abort
    ${EndIf}
FunctionEnd

; Gives the program folder of an all-users install the access list above,
; before anything is copied into it (every file and folder made in it then
; inherits the list; on Windows, those already there take it too). Pushes
; "" when done, else the system's reason.
Function ProtegerPastaTodos
    Push $0
    Push $1
    Push $2
    Push $3
    CreateDirectory $INSTDIR
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${ACESSO_TODOS}", i 1, *p .r1, p 0) i .r0 ?e'
    Pop $2
    ${If} $0 <> 0
        System::Call 'advapi32::GetSecurityDescriptorOwner(p r1, *p .r2, *i .r3) i .r0'
        System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r3, *p .r0, *i .r3) i .r3'
        ; SE_FILE_OBJECT; OWNER, DACL and PROTECTED_DACL_SECURITY_INFORMATION.
        System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000005, p r2, p 0, p r0, p 0) i .r2'
        System::Call 'kernel32::LocalFree(p r1)'
    ${EndIf}
    ${If} $2 == 0
        StrCpy $0 ""
    ${Else}
        ; The system's words for the error code, without their line end.
        System::Call 'kernel32::FormatMessageW(i 0x1200, p 0, i r2, i 0, w .r0, i ${NSIS_MAX_STRLEN}, p 0) i .r1'
        ${If} $1 == 0
            StrCpy $0 "erro $2"
        ${EndIf}
        ${Do}
            StrCpy $1 $0 1 -1
            ${If} $1 == "$\r"
            ${OrIf} $1 == "$\n"
            ${OrIf} $1 == "."
                StrCpy $0 $0 -1
            ${Else}
                ${Break}
            ${EndIf}
        ${Loop}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Section "Saldora" SecPrograma
    SectionIn RO
    ; Saldora may have been opened while the pages were shown.
    Call EsperarSaldoraFechado
    Pop $0
    ${If} $0 == 0
        Abort "O Saldora está aberto: nada foi instalado."
    ${EndIf}
    ${If} $Todos == 1
        Call MotivoPastaRecusada
        Pop $0
        ${If} $0 != ""
            StrCpy $0 "$0 Nada foi instalado."
        ${Else}
            Call ProtegerPastaTodos
            Pop $0
            ${If} $0 != ""
                StrCpy $0 "Não foi possível restringir o acesso à pasta $INSTDIR (só administradores podem alterá-la numa instalação para todos os usuários): $0. Nada foi instalado."
            ${EndIf}
        ${EndIf}
        ${If} $0 != ""
            ${If} ${Silent}
                Push $0
                Call ErroSilencioso
            ${EndIf}
            SetErrorLevel 6
            Abort $0
        ${EndIf}
    ${EndIf}
    StrCpy $Atualizacao 0
    ${If} ${FileExists} "$INSTDIR\instalados.txt"
        StrCpy $Atualizacao 1
    ${EndIf}
    Call RemoverVersaoAnterior
    !include "${ARQUIVOS}"
    WriteUninstaller "$INSTDIR\desinstalar.exe"

    Call ContextoDoModo
    CreateShortcut "$SMPROGRAMS\Saldora.lnk" "$INSTDIR\saldora.exe" "" "$INSTDIR\saldora.exe" 0
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "DisplayName" "${PRODUTO}"
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "Publisher" "${PRODUTO}"
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\saldora.exe,0"
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr SHCTX "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD SHCTX "${CHAVE_DESINSTALAR}" "NoModify" 1
    WriteRegDWORD SHCTX "${CHAVE_DESINSTALAR}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${CHAVE_DESINSTALAR}" "EstimatedSize" $0
    SetShellVarContext current

    ${If} $EscreverIni == 1
        Call GravarConfiguracao
    ${EndIf}
    StrCpy $ValorSenha ""
SectionEnd

; The uninstaller's kind is the install's: all users when HKLM's entry
; points at its folder.
Function un.onInit
    StrCpy $Todos 0
    ReadRegStr $0 HKLM "${CHAVE_DESINSTALAR}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $Todos 1
    ${EndIf}
    Call un.EsperarSaldoraFechado
    Pop $0
    ${If} $0 == 0
        Quit
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Saldora may have been opened while the confirmation was shown.
    Call un.EsperarSaldoraFechado
    Pop $0
    ${If} $0 == 0
        Abort "O Saldora está aberto: nada foi removido."
    ${EndIf}
    Call un.ContextoDoModo
    ReadRegStr $0 SHCTX "${CHAVE_DESINSTALAR}" "ArquivoConfiguracao"
    ${If} $0 != ""
    ${AndIf} ${FileExists} $0
        MessageBox MB_YESNO|MB_ICONQUESTION \
            "Remover também a configuração do banco de dados gravada na instalação ($0)?" \
            /SD IDYES IDNO manter_configuracao
        Delete $0
        ${GetParent} $0 $1
        RMDir $1
        manter_configuracao:
    ${EndIf}

    Delete "$SMPROGRAMS\Saldora.lnk"
    Delete "$DESKTOP\Saldora.lnk"

    !include "${ARQUIVOS_REMOVER}"
    ; A file of Saldora's that could not be removed keeps the uninstaller and
    ; its entry, to run again once it is free; the end says so instead of
    ; success. Files that are not Saldora's are left alone.
    StrCpy $0 0
    !include "${ARQUIVOS_RESTOS}"
    ${If} $0 == 1
        SetShellVarContext current
        StrCpy $TituloFim "Desinstalação incompleta"
        StrCpy $SubtituloFim "Alguns arquivos não puderam ser removidos."
        StrCpy $0 "Alguns arquivos do Saldora não puderam ser removidos e ficaram em $INSTDIR (um programa os está usando?). Feche os programas abertos e desinstale o Saldora de novo."
        DetailPrint $0
        ${If} ${Silent}
            Push $0
            Call un.ErroSilencioso
        ${EndIf}
        MessageBox MB_OK|MB_ICONEXCLAMATION $0 /SD IDOK
        SetErrorLevel 5
        Return
    ${EndIf}
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${CHAVE_DESINSTALAR}"
    SetShellVarContext current
    StrCpy $TituloFim "Desinstalação concluída"
    StrCpy $SubtituloFim "O Saldora foi removido deste computador."
    ${If} ${FileExists} "$INSTDIR\*"
        ; A folder left empty is held open by another program (an Explorer
        ; window opened in it keeps it as its current folder); one with
        ; entries holds files that are not Saldora's. Either way a silent
        ; uninstall ends with the code of a removal that left something.
        Call un.PastaTemAlgo
        Pop $0
        ${If} $0 == 1
            StrCpy $0 "O Saldora foi removido; a pasta $INSTDIR ficou, com arquivos que não são do Saldora."
        ${Else}
            ; Named where the system tells which program has the folder as
            ; its current one.
            Push pasta-atual
            Call un.UsoDaPasta
            Pop $1
            Pop $2
            ${If} $1 == ""
                StrCpy $0 "O Saldora foi removido; a pasta $INSTDIR ficou vazia porque outro programa a mantém aberta (por exemplo uma janela do Explorador de Arquivos aberta nela). Feche-o e apague a pasta."
            ${ElseIf} $2 == 3
                StrCpy $0 "O Saldora foi removido; a pasta $INSTDIR ficou vazia porque outros programas a mantêm aberta: $1. Feche-os e apague a pasta."
            ${Else}
                StrCpy $0 "O Saldora foi removido; a pasta $INSTDIR ficou vazia porque outro programa a mantém aberta: $1. Feche-o e apague a pasta."
            ${EndIf}
        ${EndIf}
        StrCpy $SubtituloFim $0
        DetailPrint $0
        ${If} ${Silent}
            Push $0
            Call un.ErroSilencioso
        ${EndIf}
        SetErrorLevel 5
    ${EndIf}
SectionEnd
