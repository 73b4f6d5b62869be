#!/bin/sh
# A random player in the real window: keys, clicks and window resizes at
# random over every screen, for STEPS steps (each about 50 ms), on a private
# Xvfb display (the server picks a free one, scripts/with-xvfb.sh). Fails
# when the program dies on the way or ends badly.
#   scripts/soak.sh BUILD_DIR [STEPS] [extra game options...]
set -u
build=${1:-build}
steps=${2:-2000}
shift 2 2>/dev/null || shift $#
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

cat >"$data/run.sh" <<EOF
"$build/vitrello" --locallevels=1 --data-dir="$data/store" $* 2>"$data/err.txt" & pid=\$!
wid=\$(timeout 30 xdotool search --sync --onlyvisible --name '^Vitrello\$' | head -1)
[ -n "\$wid" ] || { echo "the window never showed"; kill \$pid; exit 1; }
timeout 10 xdotool windowfocus --sync \$wid
sleep 7
keys="Return Escape l r space Left Right Up Down a d w m F3 F11 Tab 1 2 3"
i=0
while [ \$i -lt $steps ]; do
  i=\$((i+1))
  kill -0 \$pid 2>/dev/null || { echo "the program ended at step \$i"; cat "$data/err.txt"; exit 1; }
  r=\$(shuf -i 0-20 -n 1)
  if [ \$r -eq 20 ]; then xdotool windowsize \$wid \$(shuf -i 500-1500 -n 1) \$(shuf -i 300-900 -n 1) 2>/dev/null
  elif [ \$r -lt 10 ]; then xdotool key --window \$wid \$(echo \$keys | tr ' ' '\n' | shuf -n 1) 2>/dev/null
  else xdotool mousemove --window \$wid \$(shuf -i 0-1279 -n 1) \$(shuf -i 0-719 -n 1) click 1 2>/dev/null
  fi
  sleep 0.05
done
kill -TERM \$pid; wait \$pid; st=\$?
echo "\$i random steps, the program ended with status \$st"
exit \$st
EOF
sh "$(dirname "$0")/with-xvfb.sh" 1600x1000x24 sh "$data/run.sh"
