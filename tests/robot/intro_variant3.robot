# Lesson 2's introduction (variant 3): the movie plays on past its last frame while the
# narration goes on; when the narration ends it starts once more; Start does nothing until
# Pause has been clicked; Pause after the second playback has ended, then Start: the sound
# completes at once and starts again from its beginning.
wait 2000
click main/a2
wait 6000
click caidan/a1
wait 100
click yinru/_Start
field yinru isPlay
wait 56000
frame ruwen
sounds
click yinru/_Start
sounds
wait 60000
sounds
click yinru/_Pause
field yinru isPlay
field ruwen position
click yinru/_Start
sounds
tick
sounds
frame ruwen
click yinru/_back
sounds
