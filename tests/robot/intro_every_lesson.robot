# Every lesson's introduction watched to its end, and the looping ones (variant 3) through a
# second pass. A second before the movie's last frame the narration is still on its first
# playback, near the movie's time; after the last frame variant 1 stays there, variant 2 is
# back on frame 1 and silent, and variant 3 plays on with the narration started again within
# a moment of the movie, and is still with it a pass later.
wait 2000
# Lesson 1, variant 1, 1397 frames.
click main/a1
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 57208
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 2, variant 3, 1247 frames.
click main/a2
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 50958
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 50458
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 3, variant 2, 1209 frames.
click main/a3
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 49375
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 4, variant 2, 1201 frames.
click main/a4
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 49041
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 5, variant 1, 1145 frames.
click main/a5
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 46708
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 6, variant 3, 1090 frames.
click main/a6
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 44416
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 43916
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 7, variant 3, 1302 frames.
click main/a7
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 53250
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 52750
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 8, variant 2, 1015 frames.
click main/a8
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 41291
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 9, variant 1, 1141 frames.
click main/a9
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 46541
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 10, variant 1, 1216 frames.
click main/a10
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 49666
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 11, variant 3, 1082 frames.
click main/a11
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 44083
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 43583
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 12, variant 2, 1034 frames.
click main/a12
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 42083
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 13, variant 2, 1121 frames.
click main/a13
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 45708
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 14, variant 1, 1137 frames.
click main/a14
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 46375
frame ruwen
sounds
wait 1500
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 15, variant 3, 1126 frames.
click main/a15
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 45916
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 45416
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
# Lesson 16, variant 3, 1205 frames.
click main/a16
wait 6000
click caidan/a1
wait 100
frame ruwen
click yinru/_Start
wait 49208
frame ruwen
sounds
wait 1500
frame ruwen
sounds
wait 48708
frame ruwen
sounds
click yinru/_back
wait 1000
click caidan/_back
wait 3000
