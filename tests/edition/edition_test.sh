#!/usr/bin/env bash
# A school's edition made as a teacher makes it, from a copy of the sources:
#   edition_test.sh SHICI_PACK CONTENT_DIR
# 1. a recording dropped into the copied sources changes the packed cue frames;
# 2. a broken lesson.toml stops the pack with one line naming lesson, file, line and column;
# 3. the edition's player, under a virtual display, gets through the start-up screen to the
#    main menu and keeps running.
# Steps 1 and 2 keep one lesson in the copy, so that each pack takes seconds.
set -euo pipefail
pack=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "edition test: $*" >&2; exit 1; }

"$pack" --copy-sources "$tmp/src" --content "$content" >/dev/null
[ -d "$tmp/src/lessons/01/audio" ] || fail "the copy has no audio folder for lesson 1"
"$pack" --copy-sources "$tmp/src" --content "$content" 2>/dev/null &&
  fail "copying over an existing copy was not refused"
find "$tmp/src/lessons" -mindepth 1 -maxdepth 1 ! -name 01 -exec rm -rf {} +

"$pack" --edition "$tmp/synth" --content "$tmp/src" >"$tmp/synth.log"
grep -q '^lesson  1: 7 modules' "$tmp/synth.log" || fail "no line for lesson 1: $(cat "$tmp/synth.log")"
[ -x "$tmp/synth/shici" ] && [ -f "$tmp/synth/app/main.screen" ] || fail "the edition is incomplete"

# A teacher's recording of the first body row: 20 s of a quiet tone, 48 kHz mono WAV.
python3 - "$tmp/src/lessons/01/audio/reading-3.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(i * 0.05))) for i in range(48000 * 20)))
PY
"$pack" --edition "$tmp/recorded" --content "$tmp/src" >/dev/null

cues() {  # the whole-poem reading's cue frames, one line
  python3 - "$1/app/Menu/lession1/zhengdu.screen" <<'PY'
import json, sys, zipfile
def find(v):
    if isinstance(v, dict):
        if "cues" in v: return v["cues"]
        for x in v.values():
            r = find(x)
            if r: return r
    if isinstance(v, list):
        for x in v:
            r = find(x)
            if r: return r
print(" ".join(map(str, find(json.loads(zipfile.ZipFile(sys.argv[1]).read("module.json"))))))
PY
}
read -r -a before <<<"$(cues "$tmp/synth")"
read -r -a after <<<"$(cues "$tmp/recorded")"
[ "${before[0]}" = "${after[0]}" ] && [ "${before[1]}" = "${after[1]}" ] ||
  fail "the title and author cues moved: ${before[*]} / ${after[*]}"
# 20 s at 24 frames a second: the first row's segment takes at least 480 frames now.
[ $((after[2] - after[1])) -ge 480 ] && [ $((before[2] - before[1])) -lt 480 ] ||
  fail "the recording did not set the first row's cue: ${before[*]} / ${after[*]}"

# A broken lesson.toml: the first error, one line, and no edition.
sed -i '0,/^title = /s//title = = /' "$tmp/src/lessons/01/lesson.toml"
if "$pack" --edition "$tmp/broken" --content "$tmp/src" >/dev/null 2>"$tmp/broken.log"; then
  fail "a broken lesson.toml was packed"
fi
grep -qE '^shici-pack: lesson 1 \(.*/lessons/01/lesson.toml\), line [0-9]+, column [0-9]+: ' \
  "$tmp/broken.log" || fail "the error does not name lesson, file, line and column: $(cat "$tmp/broken.log")"
[ "$(wc -l <"$tmp/broken.log")" -eq 1 ] || fail "more than one line: $(cat "$tmp/broken.log")"
[ ! -e "$tmp/broken/app" ] || fail "a broken pack left an application folder"
# A whole edition (the main menu wants every lesson), its own player started as a teacher
# starts it: still running after the start-up screen and the main menu, nothing refused.
"$pack" --copy-sources "$tmp/all" --content "$content" >/dev/null
"$pack" --edition "$tmp/school" --content "$tmp/all" >/dev/null
Xvfb -displayfd 3 -screen 0 1920x1080x24 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
rc=0
(cd / && DISPLAY=:$(cat "$tmp/display") XDG_RUNTIME_DIR=$tmp timeout 8 "$tmp/school/shici" \
  >"$tmp/player.log" 2>&1) || rc=$?
[ "$rc" -eq 124 ] || fail "the edition's player stopped ($rc): $(grep -v ALSA "$tmp/player.log")"
if grep '^shici:' "$tmp/player.log" | grep -vqE 'the renderer is|no graphics device|no audio device'; then
  fail "the edition's player refused something: $(grep '^shici:' "$tmp/player.log")"
fi
echo "edition test: passed (cues ${before[*]} -> ${after[*]})"
