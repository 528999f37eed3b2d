# Lesson 1's introduction (variant 1): Start and Pause move the movie's frames alone and its
# narration follows the frames; at the last frame the movie stays; a later Start plays it
# again from frame 1.
wait 2000
click main/a1
wait 6000
click caidan/a1
wait 100
frame ruwen
sounds
click yinru/_Start
tick 24
frame ruwen
sounds
click yinru/_Pause
frame ruwen
sounds
click yinru/_Pause
click yinru/_Start
tick 2000
frame ruwen
sounds
click yinru/_Start
frame ruwen
tick
frame ruwen
tick 23
frame ruwen
sounds
click yinru/_back
sounds
