# Shared by the Windows tests: the end of a Wine prefix's server. Sourced.

# Stops the server of the prefix, and with it every Wine process of the prefix, waits for
# it to end, and removes the folder under TMPDIR that it kept its socket in (the prefix
# names it in its file "wineserver").
stop_wine() {  # PREFIX
  local prefix=$1 folder=
  [ -f "$prefix/wineserver" ] && folder=$(cat "$prefix/wineserver" 2>/dev/null)
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1
  if [[ $folder =~ ^wine-[A-Za-z0-9]+$ ]]; then rm -rf "${TMPDIR:-/tmp}/$folder"; fi
}
