; Saldora's Windows installer, in Brazilian Portuguese. Installs the staged
; program folder into C:\Program Files\Saldora, adds a Start-menu entry and an
; uninstaller. It asks nothing about the database: the program does, at the
; first start of each user who has no settings file yet (its own local
; database, or a PostgreSQL server).
;
; scripts/windows/build defines VERSAO, ARQUIVOS and ARQUIVOS_REMOVER (the
; generated lists of what to install and what to remove), ICONE and SAIDA.
;
; Automated installs (/S) write the settings file from the environment
; variables SALDORA_BD_HOST, SALDORA_BD_PORTA, SALDORA_BD_BANCO,
; SALDORA_BD_USUARIO and SALDORA_BD_SENHA, for the user who runs the install
; (%APPDATA%\Saldora\saldora.ini) when that user has none; without
; SALDORA_BD_HOST, and in an interactive install, they write none. Values that
; cannot be written whole (a line break, a port that is not 1 to 65535, a
; value longer than an NSIS string holds) are refused: the automated install
; then installs nothing and ends with code 2.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUTO "Saldora"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Saldora"

Name "${PRODUTO}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\Saldora"
BrandingText "${PRODUTO} ${VERSAO}"
ShowInstDetails show
ShowUninstDetails show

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
; left for the user to tick.
!define MUI_FINISHPAGE_RUN "$INSTDIR\saldora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Executar o Saldora"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Criar um atalho na área de trabalho"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CriarAtalhoAreaDeTrabalho
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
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
    ; The settings belong to the user who runs the installer, not to all.
    SetShellVarContext current
    StrCpy $ArquivoIni "$APPDATA\Saldora\saldora.ini"
    !insertmacro LER_AMBIENTE $ValorHost SALDORA_BD_HOST ""
    !insertmacro LER_AMBIENTE $ValorPorta SALDORA_BD_PORTA "5432"
    !insertmacro LER_AMBIENTE $ValorBanco SALDORA_BD_BANCO "valida_user"
    !insertmacro LER_AMBIENTE $ValorUsuario SALDORA_BD_USUARIO "saldora"
    !insertmacro LER_AMBIENTE $ValorSenha SALDORA_BD_SENHA ""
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
    StrCpy $6 ""
    FileClose $5
    ; The uninstaller removes only a settings file that this installer wrote.
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "ArquivoConfiguracao" $ArquivoIni
    DetailPrint "Configuração do banco de dados gravada: $ArquivoIni"
FunctionEnd

Function CriarAtalhoAreaDeTrabalho
    SetShellVarContext all
    CreateShortcut "$DESKTOP\Saldora.lnk" "$INSTDIR\saldora.exe" "" "$INSTDIR\saldora.exe" 0
    SetShellVarContext current
FunctionEnd

Section "Saldora" SecPrograma
    SectionIn RO
    !include "${ARQUIVOS}"
    WriteUninstaller "$INSTDIR\desinstalar.exe"

    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Saldora.lnk" "$INSTDIR\saldora.exe" "" "$INSTDIR\saldora.exe" 0
    SetShellVarContext current

    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayName" "${PRODUTO}"
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "Publisher" "${PRODUTO}"
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\saldora.exe,0"
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoModify" 1
    WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "EstimatedSize" $0

    ${If} $EscreverIni == 1
        Call GravarConfiguracao
    ${EndIf}
    StrCpy $ValorSenha ""
SectionEnd

Section "Uninstall"
    ReadRegStr $0 HKLM "${CHAVE_DESINSTALAR}" "ArquivoConfiguracao"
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

    SetShellVarContext all
    Delete "$SMPROGRAMS\Saldora.lnk"
    Delete "$DESKTOP\Saldora.lnk"
    SetShellVarContext current

    !include "${ARQUIVOS_REMOVER}"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${CHAVE_DESINSTALAR}"
SectionEnd
