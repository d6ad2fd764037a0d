; Kelo's installer for 64-bit Windows, made by scripts/package-windows with NSIS's makensis.
;
; makensis -DVERSION=2.00 -DNUMERIC_VERSION=2.0.0.0 -DCOPYRIGHT=TEXT -DFILES=FOLDER -DICON=FILE
;          -DOUTFILE=FILE kelo.nsi
;
; FILES holds what is installed (Kelo.exe and kelo.com, stripped; LICENSE.txt); ICON is the
; installer's own icon. Kelo is installed for every user of the machine, as a program in Program
; Files is; the uninstaller takes away exactly what the installer put there and leaves the user's
; own files: the settings under %APPDATA% and %ProgramData% (OrvelAudio\Vtl) and the mapping files.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define PRODUCT "Kelo"
!define PUBLISHER "Orvel Audio"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelo"
; The class that .kelo files belong to; Explorer shows its name and icon for them.
!define FILE_CLASS "Kelo.Mapping"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second install goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"

VIProductVersion "${NUMERIC_VERSION}"
VIFileVersion "${NUMERIC_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Kelo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kelo"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Kelo"
    SetOutPath "$INSTDIR"
    File "${FILES}\Kelo.exe"
    File "${FILES}\kelo.com"
    File "${FILES}\LICENSE.txt"
    File "${FILES}\README.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortCut "$SMPROGRAMS\Kelo.lnk" "$INSTDIR\Kelo.exe" "" "$INSTDIR\Kelo.exe" 0 SW_SHOWNORMAL "" \
        "Edit the mappings of Vantel M and Vantel X control surfaces"

    ; Kelo's mapping files: Kelo given a file's path starts the editor with the file loaded, or
    ; hands it to the editor that runs.
    WriteRegStr HKLM "Software\Classes\.kelo" "" "${FILE_CLASS}"
    WriteRegStr HKLM "Software\Classes\.kelo\OpenWithProgids" "${FILE_CLASS}" ""
    WriteRegStr HKLM "Software\Classes\${FILE_CLASS}" "" "Kelo mapping"
    WriteRegStr HKLM "Software\Classes\${FILE_CLASS}\DefaultIcon" "" "$\"$INSTDIR\Kelo.exe$\",0"
    WriteRegStr HKLM "Software\Classes\${FILE_CLASS}\shell\open\command" "" "$\"$INSTDIR\Kelo.exe$\" $\"%1$\""

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\Kelo.exe$\",0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Uninstall.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Uninstall.exe$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; Explorer shows the new icon of .kelo files at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Kelo.lnk"

    DeleteRegKey HKLM "Software\Classes\${FILE_CLASS}"
    ; The extension's key only while it still names Kelo's class: another program may have taken
    ; .kelo since.
    ReadRegStr $0 HKLM "Software\Classes\.kelo" ""
    DeleteRegValue HKLM "Software\Classes\.kelo\OpenWithProgids" "${FILE_CLASS}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.kelo\OpenWithProgids"
    ${If} $0 == "${FILE_CLASS}"
        DeleteRegValue HKLM "Software\Classes\.kelo" ""
    ${EndIf}
    DeleteRegKey /ifempty HKLM "Software\Classes\.kelo"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; File by file: a folder chosen at install may hold files of the user's own.
    Delete "$INSTDIR\Kelo.exe"
    Delete "$INSTDIR\kelo.com"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
