# Shared by the Windows tests: the start and the end of a Wine prefix and its server.
# Sourced.

# Makes the prefix with a server that stays until stop_wine: a server that ends on its own
# when its last program has ended can end while the next program connects to it, which
# then fails ("wine client error").
start_wine() {  # PREFIX
  mkdir -p "$1"
  WINEPREFIX=$1 wineserver -p >/dev/null 2>&1
  WINEPREFIX=$1 WINEDEBUG=-all wineboot -i >/dev/null 2>&1
}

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
