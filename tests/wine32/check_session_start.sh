#!/usr/bin/env bash
# scripts/wine32-session.sh against a Wine start that stops making progress: stand-ins for wine
# and the wineserver whose first program hangs (waiting, as a hung Wine does, using no processor
# time), or loses its server. The session must stop such a start within its stall limit, say
# what was running, try once more with a fresh prefix, and either run COMMAND or fail, never hang.
# Usage: check_session_start.sh SOURCE_DIR SCRATCH
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The wineserver stand-in: -p starts a lasting "server" (a copy of sleep named wineserver64, as
# the session looks for the server by its process name), -k ends it.
mkdir -p "$scratch/daemon"
cp "$(command -v sleep)" "$scratch/daemon/wineserver64"
cat >"$scratch/bin/wineserver64" <<'SERVER'
#!/usr/bin/env bash
case "$1" in
  -p) "$LINTWELL_TEST_SCRATCH/daemon/wineserver64" 100000 </dev/null >/dev/null 2>&1 & ;;
  -k)
    for comm in /proc/[0-9]*/comm; do
      if [ "$(cat "$comm" 2>/dev/null)" = wineserver64 ]; then
        pid=${comm#/proc/}
        kill "${pid%/comm}" 2>/dev/null || true
      fi
    done
    ;;
esac
SERVER
# The wine stand-in: what its first program does is read from $SCRATCH/plan, one word per start
# ("hang", "lose-server", "late-registry" or "ok"), the first word used up at each start.
cat >"$scratch/bin/wine" <<'WINE'
#!/usr/bin/env bash
plan=$LINTWELL_TEST_SCRATCH/plan
step=$(head -n 1 "$plan")
sed -i 1d "$plan"
echo "$step" >>"$LINTWELL_TEST_SCRATCH/starts"
case "$step" in
  hang) exec sleep 100000 ;;
  lose-server) "$(dirname "$0")/wineserver64" -k; exec sleep 100000 ;;
  # Ends at once with the prefix's Windows folder made; the server writes the registry a few
  # seconds later, as its periodic save does.
  late-registry)
    mkdir -p "$WINEPREFIX/drive_c/windows/system32"
    (sleep 3; touch "$WINEPREFIX/system.reg") </dev/null >/dev/null 2>&1 &
    ;;
  *) mkdir -p "$WINEPREFIX/drive_c/windows/system32" && touch "$WINEPREFIX/system.reg" ;;
esac
WINE
chmod +x "$scratch/bin/wineserver64" "$scratch/bin/wine"

failed=0
# case PLAN EXPECTED_STATUS EXPECTED_STARTS TEXT...: runs a session with its start planned so.
case_() {
  local plan=$1 expected=$2 starts=$3 status=0 begun=$SECONDS
  shift 3
  rm -rf "$scratch/starts" "$scratch/ran"
  [ -n "${keep_prefix:-}" ] || rm -rf "$scratch/prefix"
  tr ' ' '\n' <<<"$plan" >"$scratch/plan"
  env -u LINTWELL_WINE32_SESSION LINTWELL_TEST_SCRATCH="$scratch" LINTWELL_WINE="$scratch/bin/wine" \
    LINTWELL_WINESERVER="$scratch/bin/wineserver64" LINTWELL_WINEPREFIX="$scratch/prefix" \
    LINTWELL_WINE_STALL_LIMIT=4 LINTWELL_WINE_START_LIMIT=30 \
    timeout -k 5 60 "$source_dir/scripts/wine32-session.sh" touch "$scratch/ran" \
    >"$scratch/out" 2>&1 || status=$?
  local said
  said=$(cat "$scratch/out")
  if [ -e "$scratch/ran" ]; then said+=$'\nCOMMAND ran'; fi
  if [ "$status" -ne "$expected" ]; then
    echo "FAILED ($plan): status $status, expected $expected, after $((SECONDS - begun)) s:"
    echo "$said"
    failed=1
    return
  fi
  if [ "$(wc -l <"$scratch/starts")" -ne "$starts" ]; then
    echo "FAILED ($plan): $(wc -l <"$scratch/starts") starts, expected $starts:"
    echo "$said"
    failed=1
  fi
  for text in "$@"; do
    grep -qF -- "$text" <<<"$said" || {
      echo "FAILED ($plan): the session did not say \"$text\":"
      echo "$said"
      failed=1
    }
  done
  echo "ok ($plan): status $status after $((SECONDS - begun)) s"
}

case_ "ok" 0 2 "making the Wine prefix" "COMMAND ran"
case_ "hang ok" 0 3 "Wine did not start: nothing progressed for 4 s" "sleep 100000" \
  "trying once more with a fresh prefix" "COMMAND ran"
case_ "lose-server ok" 0 3 "Wine did not start: the wineserver ended while the first program ran" \
  "COMMAND ran"
case_ "hang hang" 1 2 "Wine did not start twice; giving up"
if [ -e "$scratch/ran" ]; then
  echo "FAILED (hang hang): COMMAND ran without Wine"
  failed=1
fi
case_ "late-registry" 0 2 "the prefix was made" "COMMAND ran"
# A prefix that was made once is used again without a new set-up, by one start. (A new prefix
# takes two: Wine starts again once it is made.)
keep_prefix=1 case_ "ok" 0 1 "COMMAND ran"
rm -rf "$scratch"
exit $failed
