; Ridewright's installer for 64-bit Windows, built by makensis from Debian's
; nsis (windows/installer/CMakeLists.txt passes the defines below).
;
; Everything is the current user's: the files go to
; %LOCALAPPDATA%\Programs\Ridewright and the registry entries to HKCU, so
; no administrator is asked for. The uninstaller takes all of it away again.
;
; Defines: VERSION (x.y.z), STAGE (folder of the files to install), OUTFILE.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include LogicLib.nsh

!define PRODUCT "Ridewright"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ridewright"
!define DESIGN_TYPE "Ridewright.Design"
!define PREVIEW_TYPE "Ridewright.Preview"
; Broadcast so Explorer reads the file types again.
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Ridewright"
Icon "${STAGE}\ridewright.ico"
UninstallIcon "${STAGE}\ridewright.ico"
LicenseData "${STAGE}\LICENSE.txt"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A file type: the extension names it, it names its description and icon.
!macro FileType extension type description
  WriteRegStr HKCU "${CLASSES}\${extension}" "" "${type}"
  WriteRegStr HKCU "${CLASSES}\${type}" "" "${description}"
  WriteRegStr HKCU "${CLASSES}\${type}\DefaultIcon" "" "$INSTDIR\ridewright.ico"
!macroend

; Taken away only while the extension still names this type: another
; program may have claimed it since.
!macro RemoveFileType extension type
  ReadRegStr $0 HKCU "${CLASSES}\${extension}" ""
  ${If} $0 == "${type}"
    DeleteRegValue HKCU "${CLASSES}\${extension}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${CLASSES}\${extension}"
  DeleteRegKey HKCU "${CLASSES}\${type}"
!macroend

Section "Ridewright"
  SetOutPath "$INSTDIR"
  File "${STAGE}\ridewright-cli.exe"
  File "${STAGE}\ridewright-thumbnails.dll"
  File "${STAGE}\ridewright.ico"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Registry keys ignore letter case: ".td4" is also ".TD4" and ".Td4".
  !insertmacro FileType ".td4" "${DESIGN_TYPE}" "RollerCoaster Tycoon track design"
  !insertmacro FileType ".tp4" "${PREVIEW_TYPE}" "RollerCoaster Tycoon track design preview"
  ; The handler registers itself (for this user) under both extensions.
  ClearErrors
  RegDLL "$INSTDIR\ridewright-thumbnails.dll"
  ${If} ${Errors}
    DetailPrint "Explorer's thumbnails could not be registered; the files show their icon instead."
  ${EndIf}

  InitPluginsDir
  File "/oname=$PLUGINSDIR\ridewright-user-path.exe" "${STAGE}\ridewright-user-path.exe"
  ExecWait '"$PLUGINSDIR\ridewright-user-path.exe" add "$INSTDIR"' $0
  ${If} $0 != 0
    DetailPrint "$INSTDIR could not be added to your PATH; run ridewright-cli.exe from there."
  ${EndIf}

  ; There is no window program: the menu opens a Command Prompt where the
  ; tool is, with its help, and the README.
  CreateDirectory "$SMPROGRAMS\Ridewright"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Ridewright\Ridewright Command Prompt.lnk" "$SYSDIR\cmd.exe" \
    "/k ridewright-cli.exe --help" "$INSTDIR\ridewright.ico"
  CreateShortcut "$SMPROGRAMS\Ridewright\Ridewright README.lnk" "$INSTDIR\README.txt"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Ridewright developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://ridewright.github.io/"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ridewright.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\ridewright-user-path.exe" "${STAGE}\ridewright-user-path.exe"
  ExecWait '"$PLUGINSDIR\ridewright-user-path.exe" remove "$INSTDIR"' $0
  ${If} $0 != 0
    DetailPrint "$INSTDIR could not be taken off your PATH."
  ${EndIf}

  UnRegDLL "$INSTDIR\ridewright-thumbnails.dll"
  !insertmacro RemoveFileType ".td4" "${DESIGN_TYPE}"
  !insertmacro RemoveFileType ".tp4" "${PREVIEW_TYPE}"

  Delete "$SMPROGRAMS\Ridewright\Ridewright Command Prompt.lnk"
  Delete "$SMPROGRAMS\Ridewright\Ridewright README.lnk"
  RMDir "$SMPROGRAMS\Ridewright"

  Delete "$INSTDIR\ridewright-cli.exe"
  ; Explorer may still hold the handler loaded: then it goes at the next
  ; restart.
  Delete /REBOOTOK "$INSTDIR\ridewright-thumbnails.dll"
  Delete "$INSTDIR\ridewright.ico"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
