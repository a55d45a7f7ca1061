#!/usr/bin/env bash
# ridewright-setup.exe run silently under Wine as a user would run it, then
# its uninstaller: the files, the Start menu entries, the file types, the
# thumbnail handler's registration, the Add/Remove Programs entry and the
# PATH entry must all be there after the one and all be gone after the other.
# A PATH far longer than an installer's strings hold must come back whole.
#
# Usage: installer_under_wine.sh WINE SETUP_EXE
set -euo pipefail
wine=$1 setup=$2
export WINEDEBUG=${WINEDEBUG:--all}
# Wine would otherwise copy the Start menu entries and file types into the
# Linux desktop of whoever runs the test.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# A registry value as reg prints it, or nothing (status 1) when it is not
# there. NAME "" is the key's default value.
value() {
  local key=$1 name=$2 out
  if [ -z "$name" ]; then
    out=$("$wine" reg query "$key" /ve 2>/dev/null) || return 1
  else
    out=$("$wine" reg query "$key" /v "$name" 2>/dev/null) || return 1
  fi
  tr -d '\r' <<<"$out" | sed -n 's/^ \{4\}.* \{4\}REG_[A-Z_]* \{4\}//p'
}

expect_value() {
  local key=$1 name=$2 want=$3 got
  got=$(value "$key" "$name") || { fail "$key ${name:-(default)} is missing"; return; }
  [ "$got" = "$want" ] || fail "$key ${name:-(default)} is '$got', not '$want'"
}

expect_no_key() {
  if "$wine" reg query "$1" >/dev/null 2>&1; then
    fail "$1 is still there"
  fi
}

unix_path() {
  "$wine" winepath.exe -u "$1" 2>/dev/null | tr -d '\r'
}

classes='HKCU\Software\Classes'
clsid='{2602F178-1246-462E-B0D6-948C8702A289}'
handler_slot='ShellEx\{e357fccd-a995-4576-b01f-234630154e96}'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ridewright'

local_appdata=$("$wine" cmd.exe /c 'echo %LOCALAPPDATA%' | tr -d '\r')
appdata=$("$wine" cmd.exe /c 'echo %APPDATA%' | tr -d '\r')
folder="$local_appdata\\Programs\\Ridewright"
folder_unix=$(unix_path "$folder")
menu_unix=$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Ridewright")

# The user's PATH as it was, put back whatever happens.
old_path=$(value 'HKCU\Environment' Path) && had_path=1 || had_path=0
restore() {
  if [ "$had_path" = 1 ]; then
    "$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$old_path" /f >/dev/null 2>&1 || true
  else
    "$wine" reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
  fi
}
trap restore EXIT
long_path=""
for i in $(seq 1 200); do
  long_path+="C:\\Tools\\Folder$i;"
done
long_path+='%SystemRoot%\Tools'
"$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null

echo "installing into $folder"
"$wine" "$setup" /S || fail "ridewright-setup.exe /S exited with $?"
for file in ridewright-cli.exe ridewright-thumbnails.dll ridewright.ico README.txt LICENSE.txt uninstall.exe; do
  [ -f "$folder_unix/$file" ] || fail "$file is not installed"
done
for link in "Ridewright Command Prompt.lnk" "Ridewright README.lnk"; do
  [ -f "$menu_unix/$link" ] || fail "the Start menu has no $link"
done
expect_value "$classes\\.td4" "" Ridewright.Design
expect_value "$classes\\.tp4" "" Ridewright.Preview
expect_value "$classes\\Ridewright.Design\\DefaultIcon" "" "$folder\\ridewright.ico"
expect_value "$classes\\Ridewright.Preview\\DefaultIcon" "" "$folder\\ridewright.ico"
expect_value "$classes\\.td4\\$handler_slot" "" "$clsid"
expect_value "$classes\\.tp4\\$handler_slot" "" "$clsid"
expect_value "$classes\\CLSID\\$clsid\\InprocServer32" "" "$folder\\ridewright-thumbnails.dll"
expect_value "$classes\\CLSID\\$clsid\\InprocServer32" ThreadingModel Apartment
expect_value "$classes\\CLSID\\$clsid" DisableProcessIsolation 0x1
expect_value "$uninstall_key" UninstallString "\"$folder\\uninstall.exe\""
expect_value "$uninstall_key" QuietUninstallString "\"$folder\\uninstall.exe\" /S"
expect_value 'HKCU\Environment' Path "$long_path;$folder"
# The installed tool runs. (Wine builds a program's PATH without the user's
# own entries, so it cannot be found there by name as on Windows.)
version=$("$wine" "$folder_unix/ridewright-cli.exe" --version 2>&1 | tr -d '\r') || true
[[ $version == "ridewright-cli "* ]] || fail "the installed ridewright-cli.exe does not run: $version"
# Installing again over it leaves one PATH entry.
"$wine" "$setup" /S || fail "a second ridewright-setup.exe /S exited with $?"
expect_value 'HKCU\Environment' Path "$long_path;$folder"

echo "uninstalling"
# The uninstaller runs a copy of itself from the temporary folder, so that
# it can remove its own file, and returns at once: wait for the copy.
"$wine" "$folder_unix/uninstall.exe" /S || fail "uninstall.exe /S exited with $?"
for _ in $(seq 1 120); do
  "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || break
  sleep 0.5
done
expect_no_key "$uninstall_key"
[ ! -e "$folder_unix" ] || fail "$folder is still there: $(ls "$folder_unix")"
[ ! -e "$menu_unix" ] || fail "the Start menu's Ridewright folder is still there"
for key in .td4 .tp4 Ridewright.Design Ridewright.Preview "CLSID\\$clsid"; do
  expect_no_key "$classes\\$key"
done
expect_value 'HKCU\Environment' Path "$long_path"

[ "$failed" = 0 ] && echo "installed and uninstalled cleanly"
exit "$failed"
