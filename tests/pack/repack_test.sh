#!/usr/bin/env bash
# A pack into a folder packed before packs again only what its inputs changed, and the folder
# comes out byte for byte as a pack into a new folder makes it:
#   repack_test.sh SHICI_PACK CONTENT_DIR
# 1. a new folder: everything packed; 2. nothing changed: everything kept;
# 3. a round and the poet on the card of lesson 2 changed: lesson 2 and the shell, and the folder
#    equals a new pack of the changed sources; 4. a recording dropped into lesson 1: lesson 1;
# 5. a module of lesson 2 damaged: lesson 2; 6. another pack program: everything, and the
#    modules equal what 4 and 5 left; 7. lesson 2 gone: its modules are removed.
# Two lessons of the sources, so that each pack takes seconds.
set -euo pipefail
pack=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "repack test: $*" >&2; exit 1; }

mkdir -p "$tmp/src/lessons/01/audio" "$tmp/src/lessons/02"
for n in 01 02; do cp "$content/lessons/$n/lesson.toml" "$tmp/src/lessons/$n/"; done
cp "$content/words.txt" "$tmp/src/"

run() {  # STEP WHAT_IT_SAYS [PACK] [FOLDER]: packs the sources, checks the line it says
  local log=$tmp/$1.log
  "${3:-$pack}" "$tmp/src" "${4:-$tmp/app}" >"$log" || fail "step $1: the pack failed"
  local said
  said=$(grep '^shici-pack: repacked' "$log" || true)
  [ "$said" = "shici-pack: repacked $2" ] || fail "step $1 said \"$said\", not \"repacked $2\""
}
same() {  # STEP A B [DIFF OPTIONS]
  diff -r "${@:4}" "$2" "$3" >/dev/null || fail "step $1: $(diff -rq "${@:4}" "$2" "$3" | head -3)"
}

run 1 "lessons 1–2, start.screen and main.screen (nothing kept from an earlier pack)"
run 2 "nothing; kept lessons 1–2, start.screen and main.screen as they were"
! grep -q '^lesson ' "$tmp/2.log" || fail "step 2: nothing changed, yet a lesson was written"

# The first round's last two choices swapped, and the poet on the card changed.
sed -i -e '0,/^choices = \["\([^"]*\)", "\([^"]*\)", "\([^"]*\)"\]/s//choices = ["\1", "\3", "\2"]/' \
  -e 's/^poet = "杜甫"/poet = "杜牧"/' -e 's/^author_pinyin = "táng dù fǔ"/author_pinyin = "táng dù mù"/' \
  "$tmp/src/lessons/02/lesson.toml"
run 3 "lesson 2, start.screen and main.screen; kept lesson 1 as they were"
"$pack" "$tmp/src" "$tmp/new" >/dev/null
same 3 "$tmp/app" "$tmp/new"

# A teacher's recording of lesson 1's first row: 4 s of a tone between two silences, 44.1 kHz
# mono WAV.
python3 - "$tmp/src/lessons/01/audio/reading-3.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"\0\0" * 44100)
    w.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(i * 0.05))) for i in range(44100 * 4)))
    w.writeframes(b"\0\0" * 44100)
PY
run 4 "lesson 1; kept lesson 2, start.screen and main.screen as they were"

# A module that is no longer what the pack wrote is never kept, whatever the manifest says.
printf 'damaged' | dd of="$tmp/app/Menu/lession2/zhengdu.screen" bs=1 seek=100 conv=notrunc 2>/dev/null
run 5 "lesson 2; kept lesson 1, start.screen and main.screen as they were"

# A change to the pack program (here a byte more at its end) packs everything again.
cp "$pack" "$tmp/other-pack"
printf '\0' >>"$tmp/other-pack"
cp -r "$tmp/app" "$tmp/again"
run 6 "lessons 1–2, start.screen and main.screen (nothing kept from an earlier pack)" \
  "$tmp/other-pack" "$tmp/again"
# The manifests differ in the program's digest alone.
same 6 "$tmp/app" "$tmp/again" -x .pack-manifest

rm -r "$tmp/src/lessons/02"
run 7 "start.screen and main.screen; kept lesson 1 as they were"
[ ! -e "$tmp/app/Menu/lession2" ] || fail "step 7: lesson 2's modules were left: $(ls "$tmp/app/Menu/lession2")"
! grep -q 'lesson 2' "$tmp/app/.pack-manifest" || fail "step 7: the manifest still names lesson 2"
echo "repack test: passed"
