; The per-user installer of the Windows program: no administrator rights, the program in the
; user's own programs folder, a Start-menu entry and an uninstall entry of the user's own. An
; installation over an older one and the uninstall both keep the user's settings file.
; makensis is given NAME, VERSION, PUBLISHER, EXE, DLL, INI, README, ICON and OUTFILE
; (packaging/win32/CMakeLists.txt).
Unicode true
!include "MUI2.nsh"
!include "FileFunc.nsh"

; The class of the program's window (platform/win32/FormWindow_win32.cpp).
!define WINDOW_CLASS "SorvaneForm1"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "${NAME} ${VERSION}"
ManifestDPIAware true

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${NAME}.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\ReadMe.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a system whose language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString ShortcutText ${LANG_ENGLISH} "Twelve countdown rows on F1 to F12"
LangString ShortcutText ${LANG_JAPANESE} "F1～F12 で始まる 12 本のカウントダウン"
LangString SettingsKept ${LANG_ENGLISH} "Your settings are kept in $INSTDIR\${NAME}.ini; delete it to remove them."
LangString SettingsKept ${LANG_JAPANESE} "設定は $INSTDIR\${NAME}.ini に残してあります。不要なら削除してください。"

LangString CloseFirst ${LANG_ENGLISH} "${NAME} is running. Close it, then choose Retry."
LangString CloseFirst ${LANG_JAPANESE} "${NAME} が実行中です。終了してから「再試行」を選んでください。"

; A running copy holds its program file, which could then be neither replaced nor removed, and
; would write its settings when it closes. Without a window to ask in, the run ends with status 2.
!macro WaitForClose prefix
  Function ${prefix}WaitForClose
    check:
      FindWindow $0 "${WINDOW_CLASS}"
      StrCmp $0 0 done
      IfSilent 0 ask
        SetErrorLevel 2
        Quit
    ask:
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseFirst)" IDRETRY check
      Quit
    done:
  FunctionEnd
!macroend
!insertmacro WaitForClose ""
!insertmacro WaitForClose "un."

Function .onInit
  Call WaitForClose
FunctionEnd

Function un.onInit
  Call un.WaitForClose
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=${NAME}.exe" "${EXE}"
  File "/oname=KeyHook.dll" "${DLL}"
  File "/oname=ReadMe.txt" "${README}"
  ; The sample durations only where the user has no settings file yet: an older version's, the
  ; user's own edits, are never overwritten.
  SetOverwrite off
  File "/oname=${NAME}.ini" "${INI}"
  SetOverwrite on
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${NAME}.exe" "" "$INSTDIR\${NAME}.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutText)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${NAME}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Apps & features reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Everything the installer put there but the settings file, which holds the user's own values;
; the folder goes too once it is empty.
Section "Uninstall"
  Delete "$INSTDIR\${NAME}.exe"
  Delete "$INSTDIR\KeyHook.dll"
  Delete "$INSTDIR\ReadMe.txt"
  ; This runs from a copy of the uninstaller that the one the user started has just launched, and
  ; that one may still be ending (on a busy machine, for some seconds): its file is taken once it
  ; has ended.
  StrCpy $0 0
  uninstaller_retry:
    Delete "$INSTDIR\Uninstall.exe"
    IfFileExists "$INSTDIR\Uninstall.exe" 0 uninstaller_gone
    IntOp $0 $0 + 1
    IntCmp $0 300 uninstaller_gone
    Sleep 100
    Goto uninstaller_retry
  uninstaller_gone:
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
  IfFileExists "$INSTDIR\${NAME}.ini" 0 +2
    DetailPrint "$(SettingsKept)"
SectionEnd
