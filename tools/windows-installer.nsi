; The Windows installer, made by tools/windows-package.sh with NSIS (Debian's nsis):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.1.0 -DSOURCE=<the zip's folder> -DICON=<.ico>
;            -DOUTFILE=<setup.exe> tools/windows-installer.nsi
; A per-user install, without administrator rights, into %LOCALAPPDATA%\Programs\RukaNote:
; the program's folder as the zip holds it, a Start menu entry 「ルカノート」, the uninstaller
; in 「アプリと機能」 (the user's Uninstall key), and on request the "Open with" entry
; 「ルカノートで読み込む」 for .ics files (never the files' default program). /S installs and
; uninstalls silently; a silent uninstall keeps the diary.
; A 64-bit installer for the 64-bit program (it runs where the program does, and writes the
; registry's own view, not the 32-bit one).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "ルカノート"
!define PUBLISHER "The RukaNote developers"
!define EXE "rukanote.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\RukaNote"
!define PROGID "RukaNote.ics"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\RukaNote"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} のインストーラ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright 2026 ${PUBLISHER} (MIT)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT} を起動する"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section "${PRODUCT}" SecProgram
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    ; The zip's folder whole: the program, its modules, Qt, the manual, the licences.
    File /r "${SOURCE}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; .ics files get 「ルカノートで読み込む」 among their "Open with" programs; their default
; program stays whatever the user has.
Section "iCalendar ファイル (.ics) を「ルカノートで読み込む」で開けるようにする" SecIcs
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "iCalendar ファイル"
    WriteRegStr HKCU "Software\Classes\${PROGID}" "FriendlyTypeName" "iCalendar ファイル"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open" "" "ルカノートで読み込む"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegStr HKCU "Software\Classes\.ics\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}" "FriendlyAppName" "ルカノートで読み込む"
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}\SupportedTypes" ".ics" ""
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    ; Explorer reads the associations again.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; The diary is the user's: kept unless the user says otherwise (a silent uninstall
    ; always keeps it). It is in %APPDATA%\rukanote, or in the program's folder when a
    ; diary was put there.
    StrCpy $0 "keep"
    ${IfNot} ${Silent}
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
            "日記のデータ（予定と月間メモ）も削除しますか？$\r$\n「いいえ」を選ぶと、日記は残ります。" \
            IDNO keep
        StrCpy $0 "remove"
        keep:
    ${EndIf}
    ; The program's files, as the installer put them.
    !include "${FILELIST}"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ${If} $0 == "remove"
        RMDir /r "$APPDATA\rukanote"
        ; A diary put in the program's folder, by the names of its files and folders: the
        ; folder may hold what is neither the program's nor the diary's.
        RMDir /r "$INSTDIR\Data"
        RMDir /r "$INSTDIR\RukaNoteSync"
        RMDir /r "$INSTDIR\rukanote-state"
        Delete "$INSTDIR\RukaNote.ini*"
        Delete "$INSTDIR\RukaNote.lock"
        Delete "$INSTDIR\shukujitu.dat*"
    ${EndIf}
    RMDir "$INSTDIR"

    ; The start at login, the user's settings and the "Open with" entry.
    DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "RukaNote"
    DeleteRegKey HKCU "Software\rukanote"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.ics\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ics\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ics"
    DeleteRegKey HKCU "Software\Classes\Applications\${EXE}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
