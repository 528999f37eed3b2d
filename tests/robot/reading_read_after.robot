# Reading after the model on lesson 3's second body row (segment 4), with the microphone fed
# the robot's voices in turn: a right reading, one with a tone changed, silence, a cough,
# a reading that starts so late that the take ends in the middle of it, and one said twice
# as fast. Each round: the model's segment plays, the take runs for the segment and 1.5 s
# with the meter and the countdown, the take plays back, and the feedback shows.
mic mic-fixtures/right.wav
mic mic-fixtures/wrong.wav
mic mic-fixtures/silence.wav
mic mic-fixtures/cough.wav
mic mic-fixtures/late.wav
mic mic-fixtures/fast.wav
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
field zhengdu mic
frame zhengdu/_luyin
frame zhengdu/_luyinOn
click zhengdu/_luyin
field zhengdu mic
frame zhengdu/_luyinOn
# The right reading.
click zhengdu/reading/a4
field zhengdu round
field zhengdu/reading isgendu
sounds
wait 5200
field zhengdu round
frame zhengdu/meter
frame zhengdu/countdown
wait 3000
frame zhengdu/countdown
sounds
wait 3700
field zhengdu round
frame zhengdu/meter
sounds
wait 6800
field zhengdu round
field zhengdu verdict
field zhengdu marked
frame zhengdu/msgSlow
frame zhengdu/msgSilent
# The same line, the tone of its fifth syllable changed.
click zhengdu/reading/a4
field zhengdu round
field zhengdu marked
wait 5200
wait 6700
wait 6800
field zhengdu round
field zhengdu verdict
field zhengdu marked
# Silence.
click zhengdu/reading/a4
wait 18700
field zhengdu verdict
frame zhengdu/msgSilent
# A cough.
click zhengdu/reading/a4
wait 18700
field zhengdu verdict
frame zhengdu/msgSlow
frame zhengdu/msgSilent
# Cut off: the pupil starts late.
click zhengdu/reading/a4
wait 18700
field zhengdu verdict
frame zhengdu/msgSlow
# Twice as fast.
click zhengdu/reading/a4
wait 18700
field zhengdu verdict
frame zhengdu/msgSlow
# Off again: the feedback goes, and a line button plays its segment as ever.
click zhengdu/_luyin
field zhengdu mic
field zhengdu round
frame zhengdu/msgSlow
click zhengdu/reading/a3
wait 6000
field zhengdu round
sounds
