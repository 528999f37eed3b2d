; The player's installer for Windows, made by scripts/build-windows with makensis:
;   makensis -INPUTCHARSET UTF8 -DSOURCE=folder -DICON=shici.ico -DVERSION=x.y.z
;            -DOUTFILE=shici-setup.exe -DFILES=files.nsh installer.nsi
; Installs for every user of the machine into Program Files, with a Start-menu entry and a
; desktop shortcut. The uninstaller removes exactly the files it installed (FILES lists
; them), the shortcuts, its registry entries and the log of the user who runs it.

; A 64-bit installer: the player is 64-bit only, and so it also runs under wine64 alone.
Target amd64-unicode
; The lessons are mostly compressed pictures and sound already: LZMA would make the
; installer a quarter smaller at some fifteen times the time to build it.
SetCompressor zlib
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"

!define NAME "shici"
!define TITLE "古诗词诵读"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "Software\${NAME}" "InstallDir"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME} ${TITLE}"
VIAddVersionKey /LANG=0 "FileDescription" "${TITLE} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "see licences\README.txt"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\shici.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${TITLE} needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "${TITLE}"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}/*"
  File "/oname=shici.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\shici.exe" "" "$INSTDIR\shici.ico" 0
  CreateShortcut "$DESKTOP\${TITLE}.lnk" "$INSTDIR\shici.exe" "" "$INSTDIR\shici.ico" 0

  WriteRegStr HKLM "Software\${NAME}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE} (${NAME})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\shici.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  Delete "$DESKTOP\${TITLE}.lnk"
  ; Only what was installed: a folder the user chose may hold other files.
  !include "${FILES}"
  Delete "$INSTDIR\shici.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\${NAME}"
  ; The player's log, kept per user.
  SetShellVarContext current
  Delete "$LOCALAPPDATA\${NAME}\shici.log"
  Delete "$LOCALAPPDATA\${NAME}\shici.old.log"
  RMDir "$LOCALAPPDATA\${NAME}"
SectionEnd
