# Lesson 3's introduction (variant 2): Start and Pause act only when they change something;
# the narration resumes where it stopped; at the movie's last frame the sound stops and the
# movie goes back to frame 1, and the next Start plays both from their beginnings.
wait 2000
click main/a3
wait 6000
click caidan/a1
wait 100
modules
field yinru isPlay
click yinru/_Pause
click yinru/_Start
field yinru isPlay
click yinru/_Start
tick 48
click yinru/_Pause
field yinru isPlay
sounds
frame ruwen
click yinru/_Pause
wait 1000
click yinru/_Start
sounds
tick 24
sounds
# The movie is sized to the narration (about 50 s, the sound 0.2 s longer): near the end
# the narration is still on its first playback, and the movie's last frame stops it before it
# could start again.
wait 46000
sounds
wait 2000
sounds
frame ruwen
wait 3000
frame ruwen
sounds
field yinru isPlay
field ruwen position
click yinru/_Start
sounds
tick
frame ruwen
click yinru/_back
sounds
modules
