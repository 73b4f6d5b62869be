#!/bin/sh
# Runs a command on a private Xvfb server and stops the server afterwards.
# The server picks a free display itself and reports it (-displayfd), so two
# runs side by side never race for the same number.
#   scripts/with-xvfb.sh WxHxDEPTH command [args...]
# Exits with the command's status, or 91 when no server could be started.
set -u
screen=$1
shift
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
# The number arrives once the server listens; a server that dies first
# closes the pipe and the read comes back empty.
display=$(timeout 30 head -n 1 "$dir/display")
if [ -z "$display" ]; then
  echo "Xvfb did not start:"
  cat "$dir/xvfb.log"
  exit 91
fi
DISPLAY=":$display" "$@"
exit $?
