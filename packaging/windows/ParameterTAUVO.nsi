; The Windows installer of ParameterTAUVO, built by scripts/build-windows:
;
;   makensis -DVERSION=2.0.6 -DSOURCE=<folder with the programs> \
;            -DINSTALLLIST=<the installer's File lines for that folder> \
;            -DFILELIST=<the uninstaller's lines for that folder> \
;            -DNOTICES=<the third-party notices shown before installing> \
;            -DOUTFILE=ParameterTAUVO-2.0.6-setup.exe ParameterTAUVO.nsi
;
; It runs with the rights of the user who starts it and installs for that
; user alone, into %LOCALAPPDATA%\Programs\ParameterTAUVO, with no
; administrator needed. For all users (into the program files folder) it
; installs only when that is chosen on its page or given as /AllUsers;
; only then does Windows ask for an administrator, and only for a second,
; silent run of this installer that copies the files. This run keeps its
; pages and, at the end, starts the program as the user, never as the
; administrator.
;
;   /CurrentUser   for the user alone (the default)
;   /AllUsers      for all users
;   /Desktop       with a shortcut on the desktop
;   /S             silently
;   /D=FOLDER      into FOLDER (last on the command line)
;
; Parameter files (*.dat) get an "Open with" entry, never the default
; action: .dat is used by many programs and stays theirs.

; A 64-bit installer for a 64-bit program: it runs where the program
; runs, also on systems (and Wine set-ups) without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef SOURCE
  !error "SOURCE is not defined"
!endif
!ifndef INSTALLLIST
  !error "INSTALLLIST (the installer's SetOutPath and File lines) is not defined"
!endif
!ifndef FILELIST
  !error "FILELIST (the uninstaller's Delete and RMDir lines) is not defined"
!endif
!ifndef NOTICES
  !error "NOTICES (the third-party notices) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "ParameterTAUVO-${VERSION}-setup.exe"
!endif

!define APP "ParameterTAUVO"
!define COMPANY "Velmor GmbH"
!define EXE "ParameterTAUVO.exe"
!define UNINSTALLER "Deinstallieren.exe"
!define PROGID "Velmor.ParameterTAUVO.dat"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define COMPANY_KEY "Software\${COMPANY}"
!define SETTINGS_KEY "${COMPANY_KEY}\${APP}"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${COMPANY}"
; The manifest says asInvoker: Windows never elevates this installer by
; itself, whatever its file name.
RequestExecutionLevel user
ManifestDPIAware true

!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include Sections.nsh
!include MUI2.nsh

Var AllUsers       ; 1: for all users, 0: for the current user
Var Elevated       ; 1: this run has an administrator's rights
Var ElevatedCopy   ; 1: the silent second run that installs for all users
Var ResultFile     ; where that run reports success to the first
Var DirectoryGiven ; 1: /D= named the folder
Var ModeAllRadio

!define MUI_ICON "${SOURCE}\ParameterTAUVO.ico"
!define MUI_UNICON "${SOURCE}\ParameterTAUVO.ico"
!define MUI_ABORTWARNING

; What the installer brings along under other licences, before anything
; is installed; the full texts go into the program folder.
!define MUI_PAGE_HEADER_TEXT "Mitgelieferte Bibliotheken"
!define MUI_PAGE_HEADER_SUBTEXT "Lizenzen der Bibliotheken, die ${APP} mitbringt"
!define MUI_LICENSEPAGE_TEXT_TOP "Hinweise zu Qt und zu den Laufzeitbibliotheken des Compilers:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Der vollständige Wortlaut der Lizenzen steht nach der Installation in LIZENZEN.txt im Programmordner. Klicken Sie auf Weiter, um fortzufahren."
!define MUI_LICENSEPAGE_BUTTON "&Weiter >"
!insertmacro MUI_PAGE_LICENSE "${NOTICES}"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryPageShow
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "${APP} jetzt starten"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "${APP} Setup"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "${COMPANY}"

; Whether this process has an administrator's rights now: with UAC an
; administrator's unelevated run counts as a user's.
!macro CheckElevated
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $Elevated 1
  ${Else}
    StrCpy $Elevated 0
  ${EndIf}
!macroend

; The folders and registry root of the mode chosen, and the folder to
; install into: where this mode's earlier installation is, or its default.
Function ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $DirectoryGiven == 1
    Return
  ${EndIf}
  ReadRegStr $0 SHCTX "${SETTINGS_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${ElseIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} $ElevatedCopy == 1
  ${AndIf} $ResultFile != ""
    FileOpen $0 $ResultFile w
    FileWrite $0 "ok"
    FileClose $0
  ${EndIf}
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "Installationsart" "Für wen soll ${APP} installiert werden?"
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateRadioButton} 0 0 100% 12u "Nur für mich"
  Pop $1
  ${NSD_CreateLabel} 12u 14u -12u 20u "In Ihren Benutzerordner ($LOCALAPPDATA\Programs). Administratorrechte sind nicht nötig."
  Pop $0
  ${NSD_CreateRadioButton} 0 44u 100% 12u "Für alle Benutzer dieses Computers"
  Pop $ModeAllRadio
  ${NSD_CreateLabel} 12u 58u -12u 20u "In den Programmordner ($PROGRAMFILES64). Windows fragt dafür nach dem Kennwort eines Administrators."
  Pop $0
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeAllRadio
  ${Else}
    ${NSD_Check} $1
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAllRadio $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

; The shield on "Installieren" where Windows will ask for an administrator.
Function DirectoryPageShow
  ${If} $AllUsers == 1
  ${AndIf} $Elevated != 1
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${BCM_SETSHIELD} 0 1
  ${EndIf}
FunctionEnd

; A run with an administrator's rights (started from an elevated prompt,
; or by the built-in administrator) offers no start: the program would
; run with those rights too.
Function FinishPageShow
  ${If} $Elevated == 1
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function StartProgram
  ${If} $Elevated != 1
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
FunctionEnd

!macro DelegatedToElevatedRun _result
  StrCpy ${_result} 0
  ${If} $AllUsers == 1
  ${AndIf} $Elevated != 1
    StrCpy ${_result} 1
  ${EndIf}
!macroend

Section "Programm" SecProgram
  SectionIn RO
  !insertmacro DelegatedToElevatedRun $0
  ${If} $0 == 1
    Call InstallForAllUsersElevated
    Return
  ${EndIf}

  !include "${INSTALLLIST}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; Start menu, with the program's own icon (it is in the program file).
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; "Open with" for parameter files, without taking .dat over.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "TAUVO Parameter Datei"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}" "FriendlyAppName" "${APP}"
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr SHCTX "Software\Classes\Applications\${EXE}\SupportedTypes" ".dat" ""

  ; Where it is, for a later update or removal, and the entry in the
  ; system's list of installed programs.
  ${If} $AllUsers == 1
    StrCpy $1 "AllUsers"
  ${Else}
    StrCpy $1 "CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" "$1"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" /$1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /$1 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of installed programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $2
SectionEnd

Section /o "Desktop-Verknüpfung" SecDesktop
  !insertmacro DelegatedToElevatedRun $0
  ${If} $0 == 1
    Return ; the elevated run makes it
  ${EndIf}
  CreateShortCut "$DESKTOP\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Das Programm, tauvo-card für die Eingabeaufforderung, ein Eintrag im Startmenü und „Öffnen mit“ für Parameterdateien (*.dat)."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "Eine Verknüpfung zu ${APP} auf dem Desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After the sections, whose numbers they use.
Function .onInit
  SetRegView 64
  !insertmacro CheckElevated
  StrCpy $DirectoryGiven 0
  ${If} $INSTDIR != ""
    StrCpy $DirectoryGiven 1
  ${EndIf}

  ${GetParameters} $R0
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/Desktop" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
  StrCpy $ElevatedCopy 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $R1
  ${IfNot} ${Errors}
    StrCpy $ElevatedCopy 1
    ClearErrors
    ${GetOptions} $R0 "/Result=" $ResultFile
    ; Started for all users, but without the rights for it: nothing to
    ; do, and no report of success for the first run.
    ${If} $Elevated != 1
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${EndIf}
  Call ApplyMode
FunctionEnd

; For all users from a user's run: a second, silent run of this installer
; with an administrator's rights copies the files; this one waits for it
; and learns from a file of its own whether it succeeded.
Function InstallForAllUsersElevated
  InitPluginsDir
  StrCpy $ResultFile "$PLUGINSDIR\elevated.result"
  Delete $ResultFile
  StrCpy $0 ""
  ${If} ${SectionIsSelected} ${SecDesktop}
    StrCpy $0 "/Desktop "
  ${EndIf}
  DetailPrint "Installation für alle Benutzer mit den Rechten eines Administrators ..."
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" '/S /AllUsers /Elevated $0/Result="$ResultFile" /D=$INSTDIR'
  StrCpy $1 ""
  ${IfNot} ${Errors}
    ClearErrors
    FileOpen $2 $ResultFile r
    ${IfNot} ${Errors}
      FileRead $2 $1
      FileClose $2
    ${EndIf}
  ${EndIf}
  ${If} $1 != "ok"
    MessageBox MB_OK|MB_ICONSTOP "${APP} wurde nicht für alle Benutzer installiert: dafür sind die Rechte eines Administrators nötig. Ohne sie können Sie ${APP} nur für sich selbst installieren." /SD IDOK
    DetailPrint "Nicht installiert."
    Abort
  ${EndIf}
  DetailPrint "Für alle Benutzer installiert in $INSTDIR."
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro CheckElevated
  ${un.GetParameters} $R0
  ; Without an option the mode is where this uninstaller's folder is
  ; registered.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${SETTINGS_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${un.GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${un.GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${If} $Elevated != 1
      ; Again with an administrator's rights; this run ends. A run that
      ; was started for that and still lacks them (UAC switched off for
      ; a user without them) gives up rather than starting itself again.
      ClearErrors
      ${un.GetOptions} $R0 "/Elevated" $R1
      ${If} ${Errors}
        StrCpy $1 ""
        ${If} ${Silent}
          StrCpy $1 " /S"
        ${EndIf}
        ClearErrors
        ExecShell "runas" "$INSTDIR\${UNINSTALLER}" "/AllUsers /Elevated$1"
        ${IfNot} ${Errors}
          Quit
        ${EndIf}
      ${EndIf}
      MessageBox MB_OK|MB_ICONSTOP "${APP} ist für alle Benutzer installiert; nur ein Administrator kann es entfernen." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$DESKTOP\${APP}.lnk"
  DeleteRegValue SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\${EXE}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegValue SHCTX "${SETTINGS_KEY}" "InstallLocation"
  DeleteRegValue SHCTX "${SETTINGS_KEY}" "InstallMode"
  ; The company's key goes too once nothing else stands in it.
  DeleteRegKey /ifempty SHCTX "${SETTINGS_KEY}"
  DeleteRegKey /ifempty SHCTX "${COMPANY_KEY}"

  ; Only what the installer put there, file by file, and folders only
  ; when they are empty then: the folder chosen may hold files of the
  ; user's own, and the settings in the application-data folder stay.
  !include "${FILELIST}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
