#!/usr/bin/env bash
# A school's edition made as a teacher makes it, from a copy of the sources:
#   edition_test.sh SHICI_PACK CONTENT_DIR
# 1. a recording dropped into the copied sources changes the packed cue frames, and the same
#    sources with the recording pack to the same bytes twice;
# 2. a broken lesson.toml stops the pack with one line naming lesson, file, line and column;
# 3. the edition's player, under a virtual display, gets through the start-up screen to the
#    main menu and keeps running;
# 4. packs that cannot be made (a lesson missing, an interrupted pack, a read-only edition)
#    leave the earlier edition as it was and nothing of theirs behind;
# 5. --edition without --content, when a copy was made, asks which sources instead of choosing.
# Steps 1 and 2 keep one lesson in the copy, so that each pack takes seconds.
set -euo pipefail
pack=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "edition test: $*" >&2; exit 1; }
export XDG_CONFIG_HOME=$tmp/config   # where --copy-sources remembers its copies

"$pack" --help | grep -q -- '--copy-sources NEW_FOLDER' || fail "--help does not name the new folder"
"$pack" --copy-sources "$tmp/src" --content "$content" >/dev/null
[ -d "$tmp/src/lessons/01/audio" ] || fail "the copy has no audio folder for lesson 1"
"$pack" --copy-sources "$tmp/src" --content "$content" 2>/dev/null &&
  fail "copying over an existing copy was not refused"
find "$tmp/src/lessons" -mindepth 1 -maxdepth 1 ! -name 01 -exec rm -rf {} +

"$pack" "$tmp/src" "$tmp/synth" >"$tmp/synth.log"
grep -q '^lesson  1: 7 modules' "$tmp/synth.log" || fail "no line for lesson 1: $(cat "$tmp/synth.log")"

# A teacher's recording of the first body row: 20 s of a quiet tone after 3 s of silence,
# 44.1 kHz mono WAV.
python3 - "$tmp/src/lessons/01/audio/reading-3.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"\0\0" * 44100 * 3)
    w.writeframes(b"".join(struct.pack("<h", int(300 * math.sin(i * 0.05))) for i in range(44100 * 20)))
PY
"$pack" "$tmp/src" "$tmp/recorded" >/dev/null
"$pack" "$tmp/src" "$tmp/again" >/dev/null
diff -r "$tmp/recorded" "$tmp/again" >/dev/null || fail "the same sources with a recording packed to different bytes"

cues() {  # the whole-poem reading's cue frames, one line
  python3 - "$1/Menu/lession1/zhengdu.screen" <<'PY'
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
# 20 s at 24 frames a second, the 3 s of silence before it cut: the first row's segment takes
# 480 frames and a little.
row=$((after[2] - after[1]))
[ "$row" -ge 480 ] && [ "$row" -lt 520 ] && [ $((before[2] - before[1])) -lt 480 ] ||
  fail "the recording did not set the first row's cue: ${before[*]} / ${after[*]}"

# A broken lesson.toml: the first error, one line, and nothing written.
sed -i '0,/^title = /s//title = = /' "$tmp/src/lessons/01/lesson.toml"
if "$pack" "$tmp/src" "$tmp/broken" >/dev/null 2>"$tmp/broken.log"; then
  fail "a broken lesson.toml was packed"
fi
grep -qE '^shici-pack: lesson 1 \(.*/lessons/01/lesson.toml\), line [0-9]+, column [0-9]+: ' \
  "$tmp/broken.log" || fail "the error does not name lesson, file, line and column: $(cat "$tmp/broken.log")"
[ "$(wc -l <"$tmp/broken.log")" -eq 1 ] || fail "more than one line: $(cat "$tmp/broken.log")"
[ ! -e "$tmp/broken" ] || fail "a broken pack left a folder"

# A whole edition (the main menu wants every lesson), its own player started as a teacher
# starts it: still running after the start-up screen and the main menu, nothing refused.
"$pack" --copy-sources "$tmp/all" --content "$content" >/dev/null
"$pack" --edition "$tmp/school" --content "$tmp/all" >"$tmp/school.log"
tail -n 1 "$tmp/school.log" | grep -q "$tmp/school/speech-listing.txt" ||
  fail "the last line does not name the listing: $(tail -n 1 "$tmp/school.log")"
[ -f "$tmp/school/speech-listing.txt" ] && [ ! -e "$tmp/school/app/speech-listing.txt" ] ||
  fail "the listing is not at the top of the edition"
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

# The edition as it is now, to compare with after each pack that must not touch it.
snapshot() { (cd "$tmp/school" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
snapshot >"$tmp/school.md5"
intact() {
  snapshot | cmp -s - "$tmp/school.md5" || fail "$1: the earlier edition changed"
  [ -z "$(find "$tmp/school" -maxdepth 1 -name '*.new' -o -maxdepth 1 -name '*.old')" ] ||
    fail "$1: left $(ls "$tmp/school")"
}

mv "$tmp/all/lessons/16" "$tmp/lesson16"
"$pack" --edition "$tmp/school" --content "$tmp/all" >/dev/null 2>"$tmp/missing.log" &&
  fail "an edition without lesson 16 was packed"
grep -q "lesson 16 is missing: there is no folder $tmp/all/lessons/16" "$tmp/missing.log" ||
  fail "the missing lesson is not named: $(cat "$tmp/missing.log")"
intact "a missing lesson"
mv "$tmp/lesson16" "$tmp/all/lessons/16"

"$pack" --edition "$tmp/school" --content "$tmp/all" >"$tmp/stopped.out" 2>"$tmp/stopped.log" &
packer=$!
# Stopped once it has begun writing the new folder beside the old one.
for _ in $(seq 600); do [ -e "$tmp/school/app.new/main.screen" ] && break; sleep 0.1; done
[ -e "$tmp/school/app.new/main.screen" ] || fail "the pack to be interrupted wrote nothing"
sleep 2
kill -INT $packer
rc=0
wait $packer || rc=$?
[ "$rc" -eq 130 ] && grep -q 'interrupted; what this pack wrote is removed' "$tmp/stopped.log" ||
  fail "an interrupted pack said ($rc): $(cat "$tmp/stopped.log")"
intact "an interrupted pack"

if [ "$(id -u)" -ne 0 ]; then  # permissions do not hold for root
  chmod a-w "$tmp/school/app/Menu"
  "$pack" --edition "$tmp/school" --content "$tmp/all" >/dev/null 2>"$tmp/readonly.log" &&
    fail "a read-only edition was replaced"
  chmod u+w "$tmp/school/app/Menu"
  grep -q "the earlier edition cannot be replaced: $tmp/school/app/Menu is read-only" \
    "$tmp/readonly.log" || fail "the read-only folder is not named: $(cat "$tmp/readonly.log")"
  intact "a read-only edition"
fi

# A disk too small for an edition (a small memory disk, where this may mount one): refused
# before packing, with the space needed and free, and nothing left on it.
mkdir "$tmp/small"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=20m tmpfs "$tmp/small" 2>/dev/null; then
  trap 'kill $xvfb 2>/dev/null; umount "$tmp/small"; rm -rf "$tmp"' EXIT
  "$pack" --edition "$tmp/small/school" --content "$tmp/all" >/dev/null 2>"$tmp/full.log" &&
    fail "an edition was packed onto a disk too small for it"
  grep -qE "no space left on the disk: [0-9]+ MB needed, 2[01] MB free in $tmp/small/school" \
    "$tmp/full.log" || fail "the space is not told: $(cat "$tmp/full.log")"
  [ -z "$(ls -A "$tmp/small")" ] || fail "a refused pack left $(ls -A "$tmp/small")"
fi

rc=0
"$pack" --edition "$tmp/other" </dev/null >/dev/null 2>"$tmp/which.log" || rc=$?
[ "$rc" -eq 2 ] && grep -q "which lesson sources? You have a copy at $tmp/all" "$tmp/which.log" ||
  fail "--edition without --content did not ask ($rc): $(cat "$tmp/which.log")"
[ ! -e "$tmp/other" ] || fail "--edition without --content made an edition"
echo "edition test: passed (cues ${before[*]} -> ${after[*]})"
